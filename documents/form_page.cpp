/*
 * Collects a page as an ordered list of pieces, each either text or the path of an image, and
 * turns them into bytes when the page is written. Appending merges neighbouring texts, while
 * add_data_uri records a path without opening the file. write_to then walks the pieces in order,
 * and to_string runs the same path into a memory buffer.
 */
#include "documents/form_page.h"

#include "documents/form_text.h"

#include <QBuffer>
#include <QFile>

#include <stdexcept>

namespace order_form {

namespace {

// A multiple of 3, so every chunk but the last encodes without padding.
constexpr qint64 IMAGE_CHUNK_BYTES = 3 * 64 * 1024;

[[noreturn]] void fail_read(const QFile& file)
{
    throw std::runtime_error(QStringLiteral("Не удалось прочитать файл %1: %2")
                                 .arg(file.fileName(), file.errorString())
                                 .toStdString());
}

// A short write counts as a failure, so a truncated page cannot pass as written.
void write_bytes(QIODevice& device, const QByteArray& bytes)
{
    if (device.write(bytes) != bytes.size()) {
        throw std::runtime_error(device.errorString().toStdString());
    }
}

void write_base64(const QString& path, QIODevice& device)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail_read(file);
    }
    while (!file.atEnd()) {
        // A full chunk of 196608 bytes becomes 262144 characters without "=", so the encoded
        // chunks can simply be joined; padding in the middle would break the base64.
        const QByteArray chunk = file.read(IMAGE_CHUNK_BYTES);
        // read returns an empty array both on error and at the end, so the error is checked first;
        // the empty check then keeps the loop from spinning.
        if (file.error() != QFileDevice::NoError) {
            fail_read(file);
        }
        if (chunk.isEmpty()) {
            break;
        }
        write_bytes(device, chunk.toBase64());
    }
}

QString data_uri_prefix(const QString& path)
{
    return QStringLiteral("data:") + _image_mime(path) + QStringLiteral(";base64,");
}

} // namespace

FormPage::FormPage(const QString& text)
{
    *this += text;
}

FormPage& FormPage::operator+=(const QString& text)
{
    // Empty text adds no piece, which keeps is_empty true for a page built from empty sections.
    if (text.isEmpty()) {
        return *this;
    }
    // Text must not be added to an image piece: write_to ignores the text of a piece that has an
    // image path.
    if (!m_pieces.isEmpty() && m_pieces.last().image_path.isEmpty()) {
        m_pieces.last().text += text;
    } else {
        m_pieces.append({text, QString()});
    }
    return *this;
}

FormPage& FormPage::operator+=(const FormPage& other)
{
    for (const Piece& piece : other.m_pieces) {
        // Text goes through the other overload so that it merges at the seam between the two
        // pages.
        if (piece.image_path.isEmpty()) {
            *this += piece.text;
        } else {
            m_pieces.append(piece);
        }
    }
    return *this;
}

void FormPage::add_data_uri(const QString& path)
{
    // The path must not be empty, since an empty path marks a text piece, and the file must still
    // exist when the page is written.
    m_pieces.append({QString(), path});
}

bool FormPage::is_empty() const
{
    return m_pieces.isEmpty();
}

QString FormPage::to_string() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write_to(buffer);
    return QString::fromUtf8(buffer.data());
}

void FormPage::write_to(QIODevice& device) const
{
    for (const Piece& piece : m_pieces) {
        if (piece.image_path.isEmpty()) {
            write_bytes(device, piece.text.toUtf8());
        } else {
            write_bytes(device, data_uri_prefix(piece.image_path).toUtf8());
            write_base64(piece.image_path, device);
        }
    }
}

} // namespace order_form
