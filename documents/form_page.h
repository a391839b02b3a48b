#pragma once

#include <QIODevice>
#include <QList>
#include <QString>

namespace order_form {

// A page whose embedded images stay file references until it is written: the markup is kept as
// text, each image as the path whose base64 goes into its data: URI.
class FormPage
{
public:
    FormPage() = default;
    // Implicit, so a section that is only markup reads as a page.
    FormPage(const QString& text);

    FormPage& operator+=(const QString& text);
    FormPage& operator+=(const FormPage& other);
    // "data:{mime};base64,{the file's bytes}" at this point of the page.
    void add_data_uri(const QString& path);
    bool is_empty() const;

    // The whole page as one text, images inlined; for small pages and tests.
    QString to_string() const;
    // UTF-8, each image read and encoded in chunks, so the page is never held whole; raises when an
    // image cannot be read or the device refuses the bytes.
    void write_to(QIODevice& device) const;

private:
    struct Piece
    {
        QString text;
        QString image_path; // set for an image
    };
    QList<Piece> m_pieces;
};

} // namespace order_form
