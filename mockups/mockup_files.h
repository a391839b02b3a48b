#pragma once

#include <QString>

namespace mockup_editor {

// The demonstration artwork "your-logo.png" in the data folder; its existence is not checked.
QString placeholder_path();
// The product photo folder, created when missing.
QString product_image_folder();
// A fresh "{category}_{32 hex digits}" name in the rendered, product or artwork folder.
QString _new_image_path(const QString& folder, const QString& category, const QString& suffix);

// Copies an image into the product folder (category "product") or the artwork folder (any other
// category): upright, at most 5000 pixels a side, PNG when it has alpha or is a PNG, else JPEG.
// Returns the new path; throws FileNotFoundError or ImageError.
QString copy_image(const QString& source, const QString& category);

} // namespace mockup_editor
