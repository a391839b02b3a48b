/*
 * Names, writes and opens the HTML files of orders and proposals. The open functions build a form
 * first and then pass its path to the browser, through an opener held for the whole process or
 * else the desktop's default. Failures to write are thrown, while a failure to open is only
 * returned as false.
 */
#include "base/app_paths.h"
#include "documents/order_form.h"
#include "store/settings_store.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace order_form {

namespace {

BrowserOpener& opener_slot()
{
    static BrowserOpener opener;
    return opener;
}

// The two-argument arg() fills both places at once, so a "%2" inside the path is not taken for a
// place marker.
[[noreturn]] void fail_write(const QString& path, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("Не удалось записать бланк %1: %2").arg(path, reason).toStdString());
}

} // namespace

// An empty opener brings the desktop's default back.
void set_browser_opener(BrowserOpener opener)
{
    opener_slot() = std::move(opener);
}

bool _open_in_browser(const QString& path)
{
    // False must reach the user, since the written form then waits unseen in the exports folder.
    return open_local_path(path);
}

bool open_local_path(const QString& path)
{
    // A relative path is resolved against the working directory, as a file URL needs the full
    // path.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (opener_slot()) {
        return opener_slot()(url);
    }
    // The program is started detached: false only says that none could be started.
    return QDesktopServices::openUrl(url);
}

// The name depends on the order number alone, so a second form of the same order gets the same
// path.
QString _default_order_path(const Record& order)
{
    return QDir(app_paths::EXPORTS_DIR())
        .filePath(QStringLiteral("blank_") +
                  _safe_number(_text(order.value(QStringLiteral("order_number")))) + QStringLiteral(".html"));
}

QString _default_proposal_path(const Record& proposal)
{
    return QDir(app_paths::EXPORTS_DIR())
        .filePath(QStringLiteral("proposal_") +
                  _safe_number(_text(proposal.value(QStringLiteral("proposal_number")))) +
                  QStringLiteral(".html"));
}

void _write_page(const QString& path, const FormPage& page)
{
    const QString folder = QFileInfo(path).absolutePath();
    // QSaveFile does not create folders, so this has to come before open(); mkpath also succeeds
    // when the folder exists.
    if (!QDir().mkpath(folder)) {
        fail_write(path, QStringLiteral("не удалось создать папку %1").arg(folder));
    }
    // Whole-file replacement: a reader never sees half a page.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail_write(path, file.errorString());
    }
    // Images are streamed into the file; a failure on the way leaves the previous file in place.
    try {
        page.write_to(file);
    } catch (const std::runtime_error& failure) {
        file.cancelWriting();
        fail_write(path, QString::fromUtf8(failure.what()));
    }
    // Only commit() puts the new file in place, and it also fails when an earlier write did.
    if (!file.commit()) {
        fail_write(path, file.errorString());
    }
}

// Settings are read afresh on each call, so a change shows in the next form.
QString build_order_html(const Record& order, const Record& customer, const QString& employee,
                         const Items& items, const QString& path)
{
    return build_order_html(order, customer, employee, items, path, database::get_settings());
}

QString build_proposal_html(const Record& proposal, const Record& customer, const QString& employee,
                            const Items& items, const QString& path)
{
    return build_proposal_html(proposal, customer, employee, items, path, database::get_settings());
}

// An exception from the build leaves before the browser is asked. When only the opening fails,
// path still names the written form.
OpenedForm open_order_html(const Record& order, const Record& customer, const QString& employee,
                           const Items& items)
{
    OpenedForm form{build_order_html(order, customer, employee, items)};
    form.opened = _open_in_browser(form.path);
    return form;
}

OpenedForm open_proposal_html(const Record& proposal, const Record& customer, const QString& employee,
                              const Items& items)
{
    OpenedForm form{build_proposal_html(proposal, customer, employee, items)};
    form.opened = _open_in_browser(form.path);
    return form;
}

} // namespace order_form
