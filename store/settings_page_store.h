#pragma once

#include "store/sql_values.h"

#include <QList>
#include <QMap>
#include <QString>

// What the settings page shows, read on one connection.
namespace database {

struct SettingsPageData
{
    QMap<QString, QString> settings; // key -> value
    QList<Row> employees;            // active, by name
    QList<Row> catalog_entries;      // every catalog entry, folders and inactive ones too
};

SettingsPageData load_settings_page();

} // namespace database
