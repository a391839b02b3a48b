#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace asset_generator {

inline constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// Demonstration artwork «Ваш логотип» on a transparent 800 x 400 canvas.
QImage render_logo();
// The window icon at one size: a teal ink drop on a dark slate tile.
QImage render_icon(int size);
// ICO container holding each image as a PNG (read by Windows Vista and later and by Qt).
QByteArray build_ico(const QList<QImage>& images);

// Both throw std::runtime_error when a file cannot be written or does not read back.
QString write_logo(const QString& folder);
QString write_icon(const QString& folder);

} // namespace asset_generator
