/*
 * Maps push payloads to type numbers, type numbers to shown text, and shown text back to the
 * storyboard and scene to open, all through one three-entry table. Lookups run linearly over the
 * table. Because sceneFor matches on the text, the table texts must differ from each other and
 * from the fallback text.
 */
#include "PushMessageType.h"

#include <array>
#include <cmath>

namespace {

struct Entry
{
    int type;
    const char16_t *text;
    const char16_t *storyboard;
    const char16_t *scene;
};

constexpr std::array<Entry, 3> Table {{
    {PushMessageType::TreatyReturned, u"有协议被退回了", u"TreatyReturn", u"TreatyReturn"},
    {PushMessageType::TaskReturned, u"有工单被退回了", u"TaskReturn", u"TaskReturn"},
    {PushMessageType::NewTask, u"接到新的待办工单", u"MyTask", u"MyTaskNavi"},
}};

} // namespace

namespace PushMessageType {

int typeOf(const QVariantMap &payload)
{
    const QVariant description = payload.value(QStringLiteral("description"));
    // A missing "description", or one that is not a dictionary, gives 0.
    if (description.typeId() != QMetaType::QVariantMap)
        return 0;
    const QVariant type = description.toMap().value(QStringLiteral("type"));
    bool ok = false;
    if (type.typeId() == QMetaType::QString) {
        // Numeric text is trimmed first, so " 8 " gives 8, while "8.0" or "abc" fail and give 0.
        const int value = type.toString().trimmed().toInt(&ok);
        return ok ? value : 0;
    }
    if (type.typeId() == QMetaType::Bool)
        return 0;
    const double value = type.toDouble(&ok);
    // A missing type fails the conversion. Values like 8.5, infinities, or magnitudes above 1e9
    // also give 0; the bound keeps the int conversion in range.
    if (!ok || !std::isfinite(value) || value != std::trunc(value) || std::abs(value) > 1e9)
        return 0;
    return int(value);
}

QString textFor(int type)
{
    for (const Entry &entry : Table)
        if (entry.type == type)
            return QString::fromUtf16(entry.text);
    // This fallback text is not in the table, so sceneFor returns false for it.
    return QStringLiteral("信息出问题了");
}

bool sceneFor(const QString &text, QString *storyboard, QString *scene)
{
    for (const Entry &entry : Table) {
        if (text == QString::fromUtf16(entry.text)) {
            *storyboard = QString::fromUtf16(entry.storyboard);
            *scene = QString::fromUtf16(entry.scene);
            // The output strings are written only on a match; on false they are left as they were.
            return true;
        }
    }
    return false;
}

} // namespace PushMessageType
