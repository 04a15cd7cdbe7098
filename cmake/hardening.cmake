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

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

# Where dpkg-buildflags is installed, Debian's hardening flags as its own
# packages are built with: what it gives with every hardening feature on and
# not with every one off, so its optimisation and debug flags (and any of the
# caller's DEB_*_APPEND) leave CMake's build types alone.
find_program(QPM_DPKG_BUILDFLAGS dpkg-buildflags)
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

# Elsewhere the same features, each where this compiler and linker take it.
function(qpm_supported_flags kind out)
  set(supported)
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "QPM_HAS${flag}" result)
    if(kind STREQUAL LINK)
      check_linker_flag(CXX "${flag}" ${result})
    else()
      check_cxx_compiler_flag("${flag}" ${result})
    endif()
    if(${result})
      list(APPEND supported "${flag}")
    endif()
  endforeach()
  set(${out} ${supported} PARENT_SCOPE)
endfunction()

if(QPM_DPKG_BUILDFLAGS)
  qpm_hardening_flags(CPPFLAGS preprocessor_flags)
  qpm_hardening_flags(CXXFLAGS compile_flags)
  qpm_hardening_flags(LDFLAGS link_flags)
else()
  # A compiler that fortifies by default (as some distributions' do when
  # optimising) keeps its own level; defining it again would only warn.
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_compiles("#ifdef _FORTIFY_SOURCE\n#error fortified already\n#endif\nint main() {}"
                            QPM_FORTIFY_NOT_BUILT_IN)
  unset(CMAKE_REQUIRED_FLAGS)
  if(QPM_FORTIFY_NOT_BUILT_IN)
    set(preprocessor_flags -D_FORTIFY_SOURCE=2)
  endif()
  qpm_supported_flags(COMPILE compile_flags -fstack-protector-strong -Wformat)
  # The compiler ignores this one, with a warning, unless -Wformat is on.
  set(CMAKE_REQUIRED_FLAGS -Wformat)
  qpm_supported_flags(COMPILE format_flags -Werror=format-security)
  unset(CMAKE_REQUIRED_FLAGS)
  list(APPEND compile_flags ${format_flags})
  qpm_supported_flags(LINK link_flags LINKER:-z,relro LINKER:-z,now)
  # The objects are position-independent already (Qt asks for -fPIC), so a
  # compiler that does not link position-independent executables by default
  # needs -pie at the link alone.
  set(CMAKE_REQUIRED_FLAGS -fPIC)
  qpm_supported_flags(LINK pie_flags -pie)
  unset(CMAKE_REQUIRED_FLAGS)
  if(pie_flags)
    list(APPEND link_flags "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>")
  endif()
endif()
# Debian 12's dpkg-buildflags predates stack clash protection; Debian 13's
# gives it itself. (Its x86 control-flow protection is left to it too: Debian
# 12's C start-up files lack the marking, so no program linked there has it.)
check_cxx_compiler_flag(-fstack-clash-protection QPM_HAS_STACK_CLASH_PROTECTION)
if(QPM_HAS_STACK_CLASH_PROTECTION AND NOT "-fstack-clash-protection" IN_LIST compile_flags)
  list(APPEND compile_flags -fstack-clash-protection)
endif()

# A feature the packager's own CXXFLAGS or LDFLAGS set, either way, is
# theirs: these flags would come after them and override them.
set(packager_flags "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
set(packager_features _FORTIFY_SOURCE "-f(no-)?stack-protector" "-f(no-)?stack-clash-protection" "-z,(no)?relro"
                      "-z,(now|lazy)" "-(no-)?pie")
foreach(kind preprocessor_flags compile_flags link_flags)
  foreach(flag IN LISTS ${kind})
    foreach(feature IN LISTS packager_features)
      if(flag MATCHES "${feature}" AND packager_flags MATCHES "${feature}")
        list(REMOVE_ITEM ${kind} "${flag}")
      endif()
    endforeach()
  endforeach()
endforeach()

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
