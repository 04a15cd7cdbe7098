#include "png_export.h"

#include "png_writer.h"
#include "sheet_geometry.h"

Outcome exportPng(PictureStore& pictures, const SaveTarget& target) {
    // The two copies cover the whole picture, so none of its black remains.
    pictures.createPicture(kExportImageSlot, kExportWidth, kExportHeight);
    pictures.drawPicture(kExportImageSlot, kSheetCanvasSlot, 0, 0);
    pictures.drawPicture(kExportImageSlot, kCreditTagSlot, kCreditTagOnExport.x, kCreditTagOnExport.y);
    const Picture& picture = *pictures.picture(kExportImageSlot);
    const RgbRows rows = rgbRows(picture);
    return writePngFile(target, rows.bytes.data(), picture.width, picture.height, rows.stride);
}

Outcome exportPng(PictureStore& pictures, const std::string& path) {
    SaveTarget target;
    if (Outcome found = checkSaveTarget(path, target); !found.ok()) return found;
    return exportPng(pictures, target);
}
