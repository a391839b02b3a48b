/*
 * Serves the items table from texts prepared in advance. set_items() turns each item into a row of
 * seven strings and a note about its earlier price, held in two lists that share the row index,
 * and data() only looks these up. No item records are stored there, so a change to an item shows
 * only after set_items() is called again.
 */
#include "app/editor/items_table_model.h"

#include "app/editor/price_drift.h"
#include "pricing/item_zones.h"
#include "pricing/pricing_values.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

// The position in this array is the column number, so the order must match the texts row_texts()
// returns and the place PRICE_COLUMN names.
const std::array<std::pair<const char*, int>, ItemsTableModel::COLUMN_COUNT> ItemsTableModel::COLUMNS = {{
    {"Тип", 170},
    {"Размер / зоны", 220},
    {"Кол-во", 70},
    {"Макет", 65},
    {"Белая", 90},
    {"Лак", 90},
    {"Цена", 90},
}};

namespace {

// One placeholder decides the mark for the whole item: with three mockups of which one is a
// placeholder, the cell reads "образец". An item without mockups gets an empty cell.
QString mockup_mark(const pricing_engine::ItemRecord& item)
{
    if (item.value("mockups").toList().isEmpty()) {
        return {};
    }
    // The customer's artwork is still to come: the mark says so where the list is read.
    return ItemsTableModel::shows_placeholder(item) ? QStringLiteral("образец") : QStringLiteral("да");
}

} // namespace

ItemsTableModel::ItemsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

bool ItemsTableModel::shows_placeholder(const pricing_engine::ItemRecord& item)
{
    const QVariantList mockups = item.value("mockups").toList();
    return std::any_of(mockups.cbegin(), mockups.cend(), [](const QVariant& mockup) {
        return pricing_engine::_flag(mockup.toMap().value("is_placeholder"));
    });
}

// Returns one text per column, in the order of COLUMNS. A catalog name takes the first cell; when
// it is empty or only spaces, the print type stands there instead.
QStringList ItemsTableModel::row_texts(const pricing_engine::ItemRecord& item)
{
    using namespace pricing_engine;
    const QString catalog_name = _text(item.value("catalog_item")).trimmed();
    return {
        catalog_name.isEmpty() ? _text(item.value("print_type")) : catalog_name,
        _item_size_summary(item),
        _text(item.value("quantity")),
        mockup_mark(item),
        _text(item.value("white_underbase")),
        _text(item.value("varnish")),
        _money_text(_num(item.value("price"), 0.0)),
    };
}

void ItemsTableModel::set_items(const QList<pricing_engine::ItemRecord>& items)
{
    // The reset brackets the whole refill, so views never read half-filled lists; they also drop
    // their selection and current row. The modelReset signal at the end makes a column fitter
    // attached to the view measure the new texts.
    beginResetModel();
    m_rows.clear();
    m_price_before.clear();
    m_rows.reserve(static_cast<size_t>(items.size()));
    m_price_before.reserve(static_cast<size_t>(items.size()));
    for (const pricing_engine::ItemRecord& item : items) {
        m_rows.push_back(row_texts(item));
        m_price_before.push_back(app::price_before_text(item));
    }
    endResetModel();
}

int ItemsTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ItemsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant ItemsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) {
        return {};
    }
    const auto row = static_cast<size_t>(index.row());
    // A non-empty note marks the price as changed. Its cell then gets its own tooltip, colours and
    // bold font, while the text and alignment roles fall through to the general code below.
    const bool changed_price = index.column() == PRICE_COLUMN && !m_price_before[row].isEmpty();
    if (changed_price) {
        switch (role) {
        case Qt::ToolTipRole:
            return m_price_before[row];
        case Qt::BackgroundRole:
            return QBrush(QColor("#fde68a"));
        case Qt::ForegroundRole:
            return QBrush(QColor("#92400e"));
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        default:
            break;
        }
    }
    // The tooltip repeats the cell's text, so a text cut short by a narrow column can still be
    // read in full.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return m_rows[row].value(index.column());
    }
    if (role == Qt::TextAlignmentRole && index.column() == PRICE_COLUMN) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant ItemsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < COLUMN_COUNT) {
        return QString::fromUtf8(COLUMNS[static_cast<size_t>(section)].first);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
