#pragma once

#include "documents/form_page.h"
#include "documents/form_text.h"
#include "pricing/item_record.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// Printable HTML forms of orders and proposals: one self-contained page per document,
// written into the exports folder and handed to the web browser.
namespace order_form {

using Record = QVariantMap;
using Items = QList<pricing_engine::ItemRecord>;
// True when the browser took the page.
using BrowserOpener = std::function<bool(const QUrl&)>;

// A written form and whether the browser took it.
struct OpenedForm
{
    QString path;
    bool opened = false;
};

// The complete pages, images kept as file references until written.
FormPage render_order_page(const Record& order, const Record& customer, const QString& employee,
                           const Items& items, const Settings& settings);
FormPage render_proposal_page(const Record& proposal, const Record& customer, const QString& employee,
                              const Items& items, const Settings& settings);
// The complete pages as text.
QString render_order_html(const Record& order, const Record& customer, const QString& employee,
                          const Items& items, const Settings& settings);
QString render_proposal_html(const Record& proposal, const Record& customer, const QString& employee,
                             const Items& items, const Settings& settings);

// Write the form and return the path written; an empty path means
// EXPORTS_DIR/blank_{safe number}.html (proposal_{safe number}.html). Without settings
// they are read from the database.
QString build_order_html(const Record& order, const Record& customer, const QString& employee,
                         const Items& items, const QString& path = QString());
QString build_order_html(const Record& order, const Record& customer, const QString& employee,
                         const Items& items, const QString& path, const Settings& settings);
QString build_proposal_html(const Record& proposal, const Record& customer, const QString& employee,
                            const Items& items, const QString& path = QString());
QString build_proposal_html(const Record& proposal, const Record& customer, const QString& employee,
                            const Items& items, const QString& path, const Settings& settings);

// Write the form to its default path and open it in the browser (without waiting); raise when the
// form cannot be written.
OpenedForm open_order_html(const Record& order, const Record& customer, const QString& employee,
                           const Items& items);
OpenedForm open_proposal_html(const Record& proposal, const Record& customer, const QString& employee,
                              const Items& items);

// Replaces the way a page is handed to the browser (tests record instead); an empty
// function restores the desktop's default browser.
void set_browser_opener(BrowserOpener opener);
bool _open_in_browser(const QString& path);
// A saved file or its folder opened the way forms are, through the same opener: the desktop's
// program for it. False when none took it.
bool open_local_path(const QString& path);

QString _default_order_path(const Record& order);
QString _default_proposal_path(const Record& proposal);
// Writes the page whole as UTF-8, creating the folder; raises on failure and then leaves an existing
// file as it was.
void _write_page(const QString& path, const FormPage& page);

} // namespace order_form
