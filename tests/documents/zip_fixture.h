#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace zip_fixture {

struct Entry
{
    QString name;
    int method; // ZIP_CM_*
    QByteArray content;
};

using Members = QList<std::pair<QString, QByteArray>>;

// A ZIP package built independently of the code under test; stored members keep their bytes
// verbatim in the package, so a test can corrupt them.
QByteArray build(const Members& members, bool stored = false);
// Every member in package order with its compression method and content.
QList<Entry> entries(const QByteArray& package);

} // namespace zip_fixture
