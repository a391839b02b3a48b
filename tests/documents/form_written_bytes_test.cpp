// The written pages, embedded images included, byte for byte against pages kept from an earlier writer.
#include "documents/order_form.h"
#include "tests/documents/form_fixtures.h"
#include "tests/test_support/data_root.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace order_form;
using namespace form_fixtures;

// The golden pages hold "@@{file}@@" where a file's base64 goes, which keeps them small and readable.
QByteArray expand_images(QByteArray page, const QDir& images)
{
    // The character class has no capitals, so an image named in a golden page must have a
    // lower-case file name or its marker stays unexpanded.
    static const QRegularExpression marker(QStringLiteral("@@([a-z0-9_.]+)@@"));
    const QString text = QString::fromUtf8(page);
    QByteArray out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : marker.globalMatch(text)) {
        // Match offsets count UTF-16 units, so the slices are taken from the decoded text and
        // encoded back to UTF-8. Using the offsets on the raw bytes would cut in the wrong places
        // after the first Cyrillic letter.
        out += text.mid(last, match.capturedStart() - last).toUtf8();
        out += test_support::read_file(images.filePath(match.captured(1))).toBase64();
        last = match.capturedEnd();
    }
    // Adds what follows the last marker, or the whole page when it has none.
    out += text.mid(last).toUtf8();
    return out;
}

// Bytes that do not compress and whose lengths are no multiple of 3, so every base64 ending and any
// chunk boundary of the writer is crossed.
QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        // Unsigned arithmetic wraps at 32 bits, which makes the sequence the same on every
        // platform. The top byte is taken because the low bits of such a generator repeat after
        // short periods.
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    return bytes;
}

class FormWrittenBytesTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_images = QDir(m_root->base());
        // Modulo 3 the lengths leave 2, 1 and 2, so the encoded images end in one, two and one "="
        // sign. The golden pages are expanded from these same files, so page and expectation share
        // the bytes.
        test_support::write_file(m_images.filePath("logo.png"), noise(1001, 1));
        test_support::write_file(m_images.filePath("mockup_a.png"), noise(200'002, 2));
        test_support::write_file(m_images.filePath("mockup_b.jpg"), noise(65'537, 3));
    }

    Items items_with_mockups() const
    {
        pricing_engine::ItemRecord first = sample_item();
        first["catalog_item_name"] = "Кружка <белая> & \"чёрная\"";
        // The middle entry names a file that is never created, so its card has to be left out
        // without disturbing the cards around it. The second item reuses mockup_a.png, so one
        // picture serves two items.
        first["mockups"] = QVariantList{
            QVariantMap{{"rendered_image_path", m_images.filePath("mockup_a.png")},
                        {"view_name", "Лицевая"},
                        {"zone_name", "Зона 1"},
                        {"print_width_mm", 80.0},
                        {"print_height_mm", 40.5},
                        {"is_placeholder", 1}},
            QVariantMap{{"rendered_image_path", m_images.filePath("missing.png")}},
            QVariantMap{{"rendered_image_path", m_images.filePath("mockup_b.jpg")},
                        {"view_name", "Оборот"},
                        {"print_width_mm", 50.0},
                        {"print_height_mm", 50.0}},
        };
        pricing_engine::ItemRecord second = sample_item();
        second["mockups"] = QVariantList{
            QVariantMap{{"rendered_image_path", m_images.filePath("mockup_a.png")}, {"zone_name", "Бок"}}};
        return {first, second};
    }

    Settings settings() const
    {
        return {{"company_name", "Студия «Печать»"},
                {"company_logo_path", m_images.filePath("logo.png")},
                {"company_phone", "+7 495 000-00-00"},
                {"order_terms", "Срок хранения 30 дней"}};
    }

    void expect_golden(const QString& written, const char* golden)
    {
        const QByteArray expected = expand_images(
            test_support::read_file(QDir(DOCUMENTS_GOLDEN_DIR).filePath(QString::fromUtf8(golden))),
            m_images);
        // Without this check an unreadable golden page and an empty output would compare as equal.
        ASSERT_FALSE(expected.isEmpty());
        const QByteArray actual = test_support::read_file(written);
        EXPECT_EQ(actual.size(), expected.size());
        // Compares as a plain boolean so that a failure prints an offset instead of several
        // hundred kilobytes. If one page is a prefix of the other, the offset equals the shorter
        // length.
        EXPECT_TRUE(actual == expected)
            << "first difference at byte "
            << std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
                   actual.begin();
    }

    QDir m_images;
};

TEST_F(FormWrittenBytesTest, PagesWithLogoAndMockupsAreWrittenAsBefore)
{
    Record order = sample_order();
    // The discount fields are set on the order alone, so the order page has a discount row to
    // compare and the proposal page has none.
    order["customer_discount_percent"] = 10;
    order["customer_discount_amount"] = 150;
    const QString order_path = m_images.filePath("order.html");
    build_order_html(order, sample_customer(), "Анна", items_with_mockups(), order_path, settings());
    expect_golden(order_path, "forms_with_images/order.html");

    const QString proposal_path = m_images.filePath("proposal.html");
    build_proposal_html(sample_proposal(), sample_customer(), "Анна", items_with_mockups(), proposal_path,
                        settings());
    expect_golden(proposal_path, "forms_with_images/proposal.html");
}

TEST_F(FormWrittenBytesTest, AnImageGoneBeforeTheWriteLeavesTheEarlierFileAsItWas)
{
    const QString target = m_images.filePath("order.html");
    test_support::write_file(target, "earlier form");
    // The page must be rendered while mockup_b.jpg still exists; a picture already missing at this
    // point would be skipped and the write would have nothing to fail on.
    const FormPage page = render_order_page(sample_order(), {}, "", items_with_mockups(), settings());
    // Images are read only while the page is written.
    QFile::remove(m_images.filePath("mockup_b.jpg"));
    EXPECT_THROW(_write_page(target, page), std::runtime_error);
    EXPECT_EQ(test_support::read_file(target), "earlier form");
    // The trailing wildcard and the hidden filter also catch a temporary file named after the
    // target, so a failed write may leave nothing beside the earlier form.
    EXPECT_EQ(QDir(m_images).entryList({"order.html*"}, QDir::Files | QDir::Hidden),
              QStringList{"order.html"});
}

} // namespace
