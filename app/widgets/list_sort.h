#pragma once

#include <QList>
#include <QString>

#include <algorithm>

namespace app {

// The column a list is sorted by and its direction, as clicks on the headings change them.
struct ListSort
{
    QString column;
    bool descending = false;

    // The sort column reverses its direction; another column becomes the sort column, in the
    // direction that column starts in.
    void click(const QString& clicked, bool starts_descending)
    {
        if (clicked == column) {
            descending = !descending;
        } else {
            column = clicked;
            descending = starts_descending;
        }
    }
};

// Sorts positions by key_of(position), stably in both directions: equal keys keep the incoming
// order. key_of should hand out references to kept keys: it runs twice per comparison.
template <typename KeyOf> void _sort_positions(QList<int>& positions, const KeyOf& key_of, bool descending)
{
    std::stable_sort(positions.begin(), positions.end(), [&key_of, descending](int a, int b) {
        return descending ? key_of(b) < key_of(a) : key_of(a) < key_of(b);
    });
}

} // namespace app
