/*
 * Reduces a phone, and a search written like one, to plain digits so that numbers written in
 * different ways compare equal. The search side first checks that the text holds nothing but
 * digits and phone marks, then goes through the same digit rule as a phone.
 */
#include "store/phone_key.h"

namespace database {

namespace {

constexpr qsizetype RUSSIAN_DIGITS = 11;
constexpr qsizetype RUSSIAN_DIGITS_WITHOUT_CODE = 10;

bool is_phone_mark(QChar character)
{
    // Dashes as word processors and phones' address books write them, besides the ASCII ones.
    static const QString marks = QStringLiteral("+-()./\u2010\u2011\u2012\u2013\u2014\u2212");
    return character.isSpace() || marks.contains(character);
}

} // namespace

QString phone_key(const QString& phone)
{
    QString digits;
    digits.reserve(phone.size());
    bool international = false;
    bool started = false;
    for (const QChar character : phone) {
        if (!started && !character.isSpace()) {
            started = true;
            international = character == u'+';
        }
        if (character.isDigit()) {
            // Decimal digits of other scripts become ASCII ones here.
            digits.append(QChar(u'0' + character.digitValue()));
        }
    }
    if (!international) {
        // Both "8 (912) 345-67-89" and "912 345-67-89" come out as 79123456789.
        if (digits.size() == RUSSIAN_DIGITS && digits.front() == u'8') {
            digits.front() = u'7';
        } else if (digits.size() == RUSSIAN_DIGITS_WITHOUT_CODE) {
            digits.prepend(u'7');
        }
    }
    return digits;
}

QString phone_search_key(const QString& search)
{
    int digit_count = 0;
    for (const QChar character : search) {
        if (character.isDigit()) {
            ++digit_count;
        } else if (!is_phone_mark(character)) {
            return {};
        }
    }
    return digit_count >= PHONE_SEARCH_MIN_DIGITS ? phone_key(search) : QString();
}

} // namespace database
