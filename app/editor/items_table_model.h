#pragma once

#include "pricing/item_record.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <vector>

// The editor's items table: one row per item in document order, texts computed once per redraw.
class ItemsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int COLUMN_COUNT = 7;
    static constexpr int PRICE_COLUMN = COLUMN_COUNT - 1;
    // Heading and width in pixels of every column.
    static const std::array<std::pair<const char*, int>, COLUMN_COUNT> COLUMNS;

    explicit ItemsTableModel(QObject* parent = nullptr);

    void set_items(const QList<pricing_engine::ItemRecord>& items);
    // The row texts, in column order.
    static QStringList row_texts(const pricing_engine::ItemRecord& item);
    // A mockup of the item still shows the demonstration artwork "Ваш логотип".
    static bool shows_placeholder(const pricing_engine::ItemRecord& item);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<QStringList> m_rows;
    // "было {old}" where reopening changed the price, else empty.
    std::vector<QString> m_price_before;
};
