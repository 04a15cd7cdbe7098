#include "png_export.h"

#include "sheet_geometry.h"

Outcome exportPng(PictureStore& pictures, const std::string& path) {
    // The two copies cover the whole picture, so none of its black remains.
    pictures.createPicture(kExportImageSlot, kExportWidth, kExportHeight);
    pictures.drawPicture(kExportImageSlot, kSheetCanvasSlot, 0, 0);
    pictures.drawPicture(kExportImageSlot, kCreditTagSlot, kCreditTagOnExport.x, kCreditTagOnExport.y);
    return pictures.savePicture(kExportImageSlot, path, kPngFormatCode);
}
