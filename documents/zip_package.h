#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

struct zip;

// The ZIP layer of the workbooks: members are held in memory only; a member name is
// never turned into a path.
namespace excel_export {

// A package of the members in this order, every one deflated.
QByteArray _zip_members(const QList<std::pair<QString, QByteArray>>& members);

// Reads members of an untrusted package, refusing oversized or corrupt ones.
class PackageReader
{
public:
    // The limits are those of excel_export unless a caller (a test) narrows them.
    explicit PackageReader(const QByteArray& package, qint64 member_limit = -1, qint64 package_limit = -1);
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    bool contains(const QString& name) const;
    // The inflated member; raises WorkbookError when it is missing, too large or its CRC is wrong.
    QByteArray read(const QString& name);

private:
    QByteArray m_package;
    zip* m_archive = nullptr;
    qint64 m_member_limit;
    qint64 m_package_limit;
    qint64 m_inflated = 0;
};

} // namespace excel_export
