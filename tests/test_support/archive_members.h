#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <vector>
#include <zip.h>

namespace test_support {

struct Member
{
    QString name;
    QByteArray content;
    int method = -1;
};

inline std::vector<Member> read_members(const QString& path)
{
    std::vector<Member> members;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return members;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat);
        Member member{QString::fromUtf8(stat.name), QByteArray(static_cast<qsizetype>(stat.size), '\0'),
                      stat.comp_method};
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        zip_fread(file, member.content.data(), stat.size);
        zip_fclose(file);
        members.push_back(member);
    }
    zip_discard(archive);
    return members;
}

// Every member, its name on a line and then its content, one after the other.
inline QByteArray members_text(const std::vector<Member>& members)
{
    QByteArray all;
    for (const Member& member : members) {
        all += member.name.toUtf8() + '\n' + member.content;
    }
    return all;
}

inline QStringList member_names(const std::vector<Member>& members)
{
    QStringList names;
    for (const Member& member : members) {
        names << member.name;
    }
    return names;
}

} // namespace test_support
