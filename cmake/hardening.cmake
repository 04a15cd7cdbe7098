# Hardened executables: every target of the build gets these flags, the bare
# Qt window of the benchmarks as well, so start-up figures compare like with
# like. Not in the sanitizer and fuzz builds: _FORTIFY_SOURCE's checked
# functions hide accesses from AddressSanitizer, and the flags there are
# the sanitizers' own.
if(QPM_SANITIZE OR QPM_FUZZ)
  return()
endif()

if(WIN32)
  # Address space layout randomisation, also above 4 GiB, and no execution
  # of data pages.
  add_link_options(LINKER:--dynamicbase,--nxcompat,--high-entropy-va)
  return()
endif()

# Debian's hardening flags as its own packages are built with: what
# dpkg-buildflags gives with every hardening feature on and not with every
# one off, so its optimisation and debug flags (and any of the caller's
# DEB_*_APPEND) leave CMake's build types alone.
find_program(QPM_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(qpm_hardening_flags kind out)
  foreach(setting all none)
    if(setting STREQUAL all)
      set(features hardening=+all)
    else()
      set(features hardening=-all)
    endif()
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${features} ${QPM_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(${setting} UNIX_COMMAND "${flags}")
  endforeach()
  if(none)
    list(REMOVE_ITEM all ${none})
  endif()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

qpm_hardening_flags(CPPFLAGS preprocessor_flags)
qpm_hardening_flags(CXXFLAGS compile_flags)
qpm_hardening_flags(LDFLAGS link_flags)
# Debian 12's dpkg-buildflags predates stack clash protection; Debian 13's
# gives it itself. (Its x86 control-flow protection is left to it too: Debian
# 12's C start-up files lack the marking, so no program linked there has it.)
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fstack-clash-protection QPM_HAS_STACK_CLASH_PROTECTION)
if(QPM_HAS_STACK_CLASH_PROTECTION AND NOT "-fstack-clash-protection" IN_LIST compile_flags)
  list(APPEND compile_flags -fstack-clash-protection)
endif()
# Fortified functions need the optimiser; unoptimised builds would only warn.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${preprocessor_flags}>" ${compile_flags})
add_link_options(${link_flags})
set(QPM_HARDENED ON)

# No PIE flags of CMake's own: Debian's compiler links position-independent
# executables already (dpkg-buildflags calls that built in), and CMake's
# -fPIE, also handed to the link-time optimiser, would override the -fPIC
# that Qt asks for: Qt's libraries bind their own functions directly, so code
# of the program must take their addresses through the GOT as they do, or
# signal connections compare unequal addresses.
