// Usage: store_save_helper COUNT
// Makes COUNT order saves as the editor makes them: the number proposed just before each save, the
// customer a new phone "+7 900 500-{index}". Prints each failure and exits with their count (at most
// 100).
#include "base/clock.h"
#include "store/database.h"
#include "store/documents_store.h"
#include "store/numbering.h"
#include "store/store_errors.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    int failures = 0;
    for (int index = 0; index < count; ++index) {
        try {
            database::DocumentDraft draft;
            draft.kind = database::ORDER_KIND;
            draft.header.number = database::generate_order_number();
            draft.proposed_number = draft.header.number;
            draft.header.date = app_clock::today().toString(QStringLiteral("dd-MM-yyyy"));
            draft.header.status = database::ORDER_STATUSES.first();
            draft.customer = {{"name", QStringLiteral("Клиент %1").arg(index)},
                              {"phone", QStringLiteral("+7 900 500-%1").arg(index, 4, 10, QChar('0'))}};
            database::save_document(draft);
        } catch (const std::exception& error) {
            ++failures;
            std::fprintf(stderr, "save %d: %s\n", index, database::user_message(error).toUtf8().constData());
        }
    }
    return failures > 100 ? 100 : failures;
}
