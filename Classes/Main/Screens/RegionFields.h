#pragma once

#include "DIYSelectView.h"
#include "RegionCascade.h"
#include "SuccessMessage.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class DIYSelectField;
class ProgressHud;
class QWidget;

// The province, city and county select fields of an address form, bound to a RegionCascade: each
// field shows its level's choice; a tap opens the level's pop-up list (made on the first tap over
// the host's view, tagged 101, 201 or 301, kept and reloaded as its list changes) with the arrow
// "down_dark1", or, when the level's last load failed or was refused, asks for it again under
// "正在查询"; a row chosen goes to the cascade, which loads what lies below. A failed level says so
// in the overlay ("请求出错", or the back end's text) and waits for the next tap.
//
// The form keeps what is its own: the overlay's other texts and what an expired sign-in means to
// it (RegionCascade::expired).
//
//     m_regionFields = new RegionFields(m_region, {province, city, county}, [this] { return this; }, m_hud, this);
//     // DIYSelectFieldDelegate::selectedDIYSelectField: if (m_regionFields->open(field)) return;
class RegionFields : public QObject, public DIYSelectViewDelegate
{
    Q_OBJECT

public:
    using Fields = std::array<DIYSelectField *, RegionCascade::LevelCount>;
    // The widget the pop-ups cover, asked at each first tap (a section may be moved onto its form).
    using Host = std::function<QWidget *()>;

    // The tags of the three fields; their pop-ups carry the tag + 1.
    static constexpr int ProvinceTag = 100;
    static constexpr int CityTag = 200;
    static constexpr int AreaTag = 300;
    // How long a failure's text stays in the overlay: as long as any outcome.
    static constexpr double FailureSeconds = OutcomeText::MinimumSeconds;

    // Tags the fields and gives them the closed arrow; they are the form's, as is hud (may be null).
    RegionFields(RegionCascade *region, const Fields &fields, Host host, ProgressHud *hud, QObject *parent);
    // The pop-ups live on the host's view and point back here: they go with this.
    ~RegionFields() override;

    RegionCascade *region() const { return m_region; }
    DIYSelectField *field(RegionCascade::Level level) const { return m_fields[level]; }
    ::DIYSelectView *selectView(RegionCascade::Level level) const { return m_selectViews[level]; }

    // The level of one of the fields by its tag; none for any other field.
    static std::optional<RegionCascade::Level> levelOfTag(int tag);

    // A tap on a field: opens its level's list (or asks again for a failed one). False when the
    // field is none of the three.
    bool open(DIYSelectField *field);
    void open(RegionCascade::Level level);

    void DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath) override;
    void OnlyReturn() override;

Q_SIGNALS:
    // The user took a row of a level's list (the cascade's own loads and first choices say
    // nothing here).
    void picked(RegionCascade::Level level);

private:
    RegionCascade *m_region;
    Fields m_fields;
    Host m_host;
    QPointer<ProgressHud> m_hud;
    std::array<QPointer<::DIYSelectView>, RegionCascade::LevelCount> m_selectViews;
    // A tap asked a failed level again: the overlay's "正在查询" goes when the cascade is done,
    // unless the form has put a text of its own there meanwhile.
    bool m_retrying = false;
};
