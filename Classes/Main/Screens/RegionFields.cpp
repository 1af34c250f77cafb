/*
 * Binds three select fields to a RegionCascade: the cascade's signals update the fields' titles,
 * arrows and pop-up lists, taps arrive through open(), and rows chosen in a list come back through
 * the DIYSelectViewDelegate methods, which pass them to the cascade. The pop-up lists are made on
 * first use for each level and held in guarded pointers. The m_retrying flag links the querying
 * overlay to the cascade's next finished load.
 */
#include "RegionFields.h"

#include "DIYSelectField.h"
#include "Image.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"

#include <QWidget>

namespace {

const QString QueryingText = QStringLiteral("正在查询");

QPixmap arrow(bool open)
{
    return Image::named(open ? QStringLiteral("down_dark1") : QStringLiteral("down_dark0"));
}

} // namespace

RegionFields::RegionFields(RegionCascade *region, const Fields &fields, Host host, ProgressHud *hud, QObject *parent)
    : QObject(parent), m_region(region), m_fields(fields), m_host(std::move(host)), m_hud(hud)
{
    // The order follows the cascade's levels, so index 0, the province, gets tag 100.
    const int tags[RegionCascade::LevelCount] = {ProvinceTag, CityTag, AreaTag};
    for (int level = 0; level < RegionCascade::LevelCount; ++level) {
        m_fields[level]->setTag(tags[level]);
        m_fields[level]->setImage(arrow(false));
    }
    connect(m_region, &RegionCascade::choiceChanged, this, [this](RegionCascade::Level level) {
        m_fields[level]->setTitle(m_region->choice(level).name);
    });
    connect(m_region, &RegionCascade::listChanged, this, [this](RegionCascade::Level level) {
        if (::DIYSelectView *list = m_selectViews[level])
            list->ReloadWithDate(m_region->names(level));
    });
    connect(m_region, &RegionCascade::loadFinished, this, [this](RegionCascade::Level, bool last, const QString &) {
        // Only the last load of a retry hides the overlay, and only while it still shows the
        // querying text, so a text the form put there stays.
        if (!last || !m_retrying)
            return;
        m_retrying = false;
        if (m_hud && m_hud->labelText() == QueryingText)
            m_hud->hide(true);
    });
    connect(m_region, &RegionCascade::loadFailed, this, [this](RegionCascade::Level level, const QString &text) {
        m_retrying = false;
        // The form and what was typed stay; the field asks again when tapped.
        m_fields[level]->setImage(arrow(false));
        showOverlayText(m_hud, text, FailureSeconds);
    });
    connect(m_region, &RegionCascade::expired, this, [this] { m_retrying = false; });
}

RegionFields::~RegionFields()
{
    // A pointer goes null when its view has been deleted elsewhere, so only live views are deleted
    // here.
    for (const QPointer<::DIYSelectView> &view : m_selectViews)
        delete view.data();
}

std::optional<RegionCascade::Level> RegionFields::levelOfTag(int tag)
{
    switch (tag) {
    case ProvinceTag:
        return RegionCascade::Province;
    case CityTag:
        return RegionCascade::City;
    case AreaTag:
        return RegionCascade::County;
    default:
        return std::nullopt;
    }
}

bool RegionFields::open(DIYSelectField *field)
{
    // A null field is looked up as tag 0, which matches no level.
    const std::optional<RegionCascade::Level> level = levelOfTag(field ? field->tag() : 0);
    // The tag alone is not enough: another field carrying the same tag is refused.
    if (!level || m_fields[*level] != field)
        return false;
    open(*level);
    return true;
}

void RegionFields::open(RegionCascade::Level level)
{
    // A list that failed is asked for again rather than shown empty.
    if (m_region->hasFailed(level)) {
        if (m_hud) {
            m_hud->setMode(ProgressHud::Mode::Indeterminate);
            m_hud->setLabelText(QueryingText);
            m_hud->show(true);
        }
        m_retrying = true;
        // No list opens now; the user taps again once the cascade has loaded.
        m_region->retry(level);
        return;
    }
    ::DIYSelectView *list = m_selectViews[level];
    if (list) {
        list->show();
        list->raise();
    } else {
        QWidget *host = m_host();
        // Made as large as the host with the level's current names; later changes reach it through
        // listChanged.
        list = new ::DIYSelectView(m_region->names(level), host->size(), host);
        list->setObjectName(QStringLiteral("selectView%1").arg(int(level)));
        // The tag + 1 (101, 201, 301) lets the delegate callback find the level again.
        list->setTag(m_fields[level]->tag() + 1);
        list->setDelegate(this);
        list->raise();
        m_selectViews[level] = list;
    }
    // The choice is matched by name; when there is no match the list's selection is not set.
    const qsizetype chosen = m_region->names(level).indexOf(m_region->choice(level).name);
    if (chosen >= 0)
        list->setSelectedRow(int(chosen));
    m_fields[level]->setImage(arrow(true));
}

void RegionFields::DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath)
{
    // A view tagged 201 maps back to 200, the city; any other tag is ignored.
    const std::optional<RegionCascade::Level> level = levelOfTag(selectView->tag() - 1);
    if (!level)
        return;
    // A list emptied since it was shown offers nothing to take.
    m_region->choose(*level, indexPath.row);
    m_fields[*level]->setImage(arrow(false));
    Q_EMIT picked(*level);
}

void RegionFields::OnlyReturn()
{
    // The list closed without a choice, so every field gets its closed arrow back.
    for (DIYSelectField *field : m_fields)
        field->setImage(arrow(false));
}
