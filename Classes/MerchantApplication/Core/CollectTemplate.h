#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// What the collection form is opened for; the opener sets it before the form loads.
enum class OperatingFlag : int {
    New = 0, // a new application
    Edit = 1, // a stored application ("TreatyUpdateSegue")
    Returned = 2, // an application the back office returned ("collectTreatySegue")
};

// The sections a collection template can name, by their "actionId".
enum class CollectSection : int {
    Base = 10,
    Apply = 11,
    Photo = 12,
    Terminal = 14,
};

// The collection template ("businessManage/initBusinessIndex"): the sections the form shows, in
// the back end's order. Each section is paired with its segment by its action id, so a segment
// never stands over another section's view: an entry whose id names no section the app has gets
// neither (nor does a second entry of a kind already taken: the form has one section of each).
namespace CollectTemplate {

struct Entry
{
    CollectSection section = CollectSection::Base;
    QString actionName; // the segment's title
    // The entry's "actionId" and "templetVersion" as the back end gave them (the photo section
    // asks for its document types with both).
    QVariant actionId;
    QVariant templetVersion;
};

// The sections of the answer's "jsonData", in order. "actionId" may come as a number or as a
// text ("10", 10, 10.0); anything else, or an id without a section, is left out.
QList<Entry> read(const QJsonArray &jsonData);

// The section an action id names; none for an unknown one.
std::optional<CollectSection> sectionOf(const QVariant &actionId);

QStringList segmentTitles(const QList<Entry> &entries);

// The segments sit in a sideways-scrolling strip: each this wide, 5 points in from the left.
constexpr int SegmentWidth = 140;
constexpr int SegmentHeight = 35;
constexpr int SegmentInset = 5;
// How wide the strip's content is for that many segments.
inline int headerContentWidth(int segments)
{
    return SegmentWidth * segments + 2 * SegmentInset;
}

// What the button under the sections reads: "下一步" before the last section; on the last,
// "完成采集" (saving), or "协议上传" for a returned application (sending it back).
QString buttonTitle(OperatingFlag flag, bool lastSection);

// The hint shown for 1.5 s once the sections are built: its text, and a detail under it (may be
// empty).
struct Hint
{
    QString title;
    QString detail;
};
Hint hint(OperatingFlag flag);

} // namespace CollectTemplate
