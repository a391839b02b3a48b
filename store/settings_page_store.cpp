#include "store/settings_page_store.h"

#include "store/catalog_store.h"
#include "store/database.h"
#include "store/settings_store.h"

namespace database {

SettingsPageData load_settings_page()
{
    sql::Connection connection = connect();
    SettingsPageData page;
    page.settings = get_settings(&connection);
    page.employees = list_employees(connection);
    page.catalog_entries = list_all_catalog_items(&connection);
    return page;
}

} // namespace database
