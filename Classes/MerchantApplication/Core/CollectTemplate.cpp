/*
 * Reads the collection template's sections from the back end's answer, one entry per section kind
 * in the back end's order, and gives the texts the form shows around them: segment titles, the
 * bottom button's title and the opening hint.
 */
#include "CollectTemplate.h"

#include "AnswerEnvelope.h"

#include <QJsonObject>

namespace CollectTemplate {

std::optional<CollectSection> sectionOf(const QVariant &actionId)
{
    // A number or its text; "10.0" and 10.0 name the base section too, "10a" names nothing.
    bool ok = false;
    // Compared as a double, so "10", 10 and 10.0 all equal Base's 10, while "10.5" parses but
    // matches no section.
    const double number = AnswerEnvelope::textOf(actionId).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    for (CollectSection section :
         {CollectSection::Base, CollectSection::Apply, CollectSection::Photo, CollectSection::Terminal})
        if (number == double(int(section)))
            return section;
    return std::nullopt;
}

QList<Entry> read(const QJsonArray &jsonData)
{
    QList<Entry> entries;
    for (const QJsonValue &value : jsonData) {
        const QVariantMap entry = value.toObject().toVariantMap();
        const QVariant actionId = entry.value(QStringLiteral("actionId"));
        const std::optional<CollectSection> section = sectionOf(actionId);
        if (!section)
            continue;
        // Only the first entry of each section is kept. Example: ids 10, 12, 10 give Base then
        // Photo.
        bool taken = false;
        for (const Entry &earlier : std::as_const(entries))
            taken = taken || earlier.section == *section;
        if (taken)
            continue;
        // actionId and templetVersion are kept exactly as received, not normalised, for the photo
        // section's request.
        entries.append({*section, AnswerEnvelope::textOf(entry.value(QStringLiteral("actionName"))), actionId,
                        entry.value(QStringLiteral("templetVersion"))});
    }
    return entries;
}

QStringList segmentTitles(const QList<Entry> &entries)
{
    QStringList titles;
    for (const Entry &entry : entries)
        titles << entry.actionName;
    return titles;
}

QString buttonTitle(OperatingFlag flag, bool lastSection)
{
    if (!lastSection)
        return QStringLiteral("下一步");
    return flag == OperatingFlag::Returned ? QStringLiteral("协议上传") : QStringLiteral("完成采集");
}

Hint hint(OperatingFlag flag)
{
    if (flag == OperatingFlag::Returned)
        return {QStringLiteral("注意"), QStringLiteral("执行退回的协议所拍摄的照片会删除DM上相同档案类型的照片")};
    return {QStringLiteral("左右滑动试试~~~"), QString()};
}

} // namespace CollectTemplate
