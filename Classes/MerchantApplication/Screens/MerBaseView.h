#pragma once

#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DatePicker.h"
#include "Geocoder.h"
#include "LocationManager.h"
#include "CollectFields.h"
#include "RegionCascade.h"
#include "RegionFields.h"
#include "SearchDatePicker.h"

#include <QElapsedTimer>
#include <QGeoPositionInfo>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class DIYTextField;
class MerBasePageDots;
class ProgressHud;
class QPlainTextEdit;
class QScrollArea;
class QTimer;

// How the base-information section (and the application section, MerApplyViewDelegate) reaches
// the collection form.
class MerBaseViewDelegate
{
public:
    virtual ~MerBaseViewDelegate() = default;
    // A list was answered with an expired sign-in; the app has already put up the sign-in, the
    // form only lets go of what it holds.
    virtual void exitToLogin() = 0;
    // The section cannot go on. The lists never ask for it (a failed list stays in the form, to
    // be asked for again), so the form's own leaving is all it has to do.
    virtual void exitToBefore() = 0;
};

// The base-information section of the merchant-application form: four pages side by side in a
// sideways pager (merchant and address, contacts, account, certificates), each scrolling
// vertically when taller than the section. The region fields bind to a RegionCascade; in position
// mode (a new application) the section takes one position fix, asks the geocoder for the address
// there, preselects the province, city and county of that address and fills the road and house
// number while the road is empty. In refill mode (a stored application) the held codes drive the
// lists and no field changes.
//
// The section checks no value and keeps no record: the form reads values() and writes setValues().
class MerBaseView : public QWidget, public DIYSelectFieldDelegate
{
    Q_OBJECT

public:
    enum Tag {
        ProvinceTag = 100,
        CityTag = 200,
        AreaTag = 300,
        RegisterExpirationTag = 500,
        TaxCerDuedateTag = 600,
        OrgNumDuedateTag = 700,
    };
    static constexpr int PageCount = 4;

    // Made on the form's view (parent), hidden, laid out for its size; its pop-ups, pickers and
    // dimming go on that view too.
    static MerBaseView *merBaseView(QWidget *parent);
    explicit MerBaseView(QWidget *parent);
    ~MerBaseView() override;

    // The section's frame in a form view of that size (MerSectionLook::frameIn).
    static QRect frameIn(const QSize &formSize);

    // Position mode (true) or refill mode; fixes the mode and starts the first load. A position
    // source and a geocoder handed in before (tests, demos) are used instead of the configured.
    bool isLocation() const { return m_isLocation; }
    void setIsLocation(bool isLocation);
    void setLocationManager(LocationManager *manager);
    void setGeocoder(Geocoder *geocoder);

    // The codes of the chosen province, city and county. A province code that is not empty
    // loads the provinces again (for a stored application: the lists follow its codes).
    QString provinceId() const;
    void setProvinceId(const QString &code);
    QString cityId() const;
    void setCityId(const QString &code);
    QString areaId() const;
    void setAreaId(const QString &code);

    // What the section shows, under its fields' keys (CollectFields): the texts, the select
    // fields' titles and the three region codes.
    QVariantMap values() const;
    // Writes every field (one values lacks shows empty). The region names and codes become the held
    // choices (setProvinceId and the others) where values has their codes, so a stored
    // application's province code loads its lists; without codes the regions stay as they are.
    void setValues(const QVariantMap &values);

    MerBaseViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MerBaseViewDelegate *delegate) { m_delegate = delegate; }

    RegionCascade *region() const { return m_region; }
    ProgressHud *waitHud() const { return m_waitHud; }
    // The open date picker; null while none is open.
    DatePicker *datePicker() const;
    QScrollArea *scrollView() const { return m_scrollView; }
    QScrollArea *pageScroller(int page) const { return m_pageScrollers.at(page); }
    QWidget *pageContent(int page) const { return m_pageContents.at(page); }
    int currentPage() const;
    void showPage(int page);

    DIYSelectField *provinceField() const { return m_regionFields[RegionCascade::Province]; }
    DIYSelectField *cityField() const { return m_regionFields[RegionCascade::City]; }
    DIYSelectField *areaField() const { return m_regionFields[RegionCascade::County]; }
    DIYSelectField *cRegisterExpirationField() const { return selectField(QStringLiteral("cRegisterExpirationField")); }
    DIYSelectField *cTaxCerDuedateField() const { return selectField(QStringLiteral("cTaxCerDuedateField")); }
    DIYSelectField *cOrgNumDuedateField() const { return selectField(QStringLiteral("cOrgNumDuedateField")); }
    DIYTextField *textField(const QString &objectName) const;
    DIYSelectField *selectField(const QString &objectName) const;
    QPlainTextEdit *remarkText() const { return m_remarkText; }
    // The controls the user types into, in page order (the form becomes their text delegate).
    QList<QWidget *> inputControls() const { return m_inputControls; }
    // The region pop-up of a level, once opened.
    ::DIYSelectView *selectView(RegionCascade::Level level) const { return m_regionPicker->selectView(level); }

    // The names of the address at the position; empty until the geocoder has answered.
    QString gpsProvince() const { return m_gpsProvince; }
    QString gpsCity() const { return m_gpsCity; }
    QString gpsArea() const { return m_gpsArea; }

    void selectedDIYSelectField(DIYSelectField *field) override;

Q_SIGNALS:
    // The page in view is another now (a swipe, a dot, the form's 下一步).
    void pageChanged(int page);
    // What a field shows changed: typed, chosen or written.
    void valuesChanged();

public Q_SLOTS:
    // Ends editing in the section, so that the keyboard closes.
    void backgroudTap();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPages();
    void layoutPages();
    void openDatePicker(DIYSelectField *field);
    void bindRegion();
    void didUpdateToLocation(const QGeoPositionInfo &location);
    void didReverseGeocode(const GeocodedAddress &address);
    RegionCascade::Plan planForMode() const;
    void settleOnPage();
    void notePage(int page);
    static int regionLevel(const CollectFields::Field &field);

    MerBaseViewDelegate *m_delegate = nullptr;
    bool m_isLocation = false;
    bool m_started = false;
    RegionCascade *m_region;
    RegionFields *m_regionPicker = nullptr;
    ProgressHud *m_waitHud = nullptr;
    QPointer<LocationManager> m_locationManager;
    QPointer<Geocoder> m_search;
    QString m_gpsProvince;
    QString m_gpsCity;
    QString m_gpsArea;

    QScrollArea *m_scrollView = nullptr;
    QWidget *m_contentView = nullptr;
    QList<QScrollArea *> m_pageScrollers;
    QList<QWidget *> m_pageContents;
    QList<int> m_pageHeights;
    MerBasePageDots *m_pageDots = nullptr;
    int m_page = 0;
    QTimer *m_settle = nullptr;
    // A sideways wheel: the travel of the current swipe, whether it has turned its page, and the
    // time since its last step (a pause starts a new swipe).
    static constexpr int WheelNotch = 120;
    static constexpr int WheelPauseMs = 300;
    int m_wheelTravel = 0;
    bool m_wheelTurned = false;
    QElapsedTimer m_wheelQuiet;
    std::array<DIYSelectField *, RegionCascade::LevelCount> m_regionFields {};
    QPlainTextEdit *m_remarkText = nullptr;
    QList<QWidget *> m_inputControls;
    QPointer<SearchDatePicker> m_dates;
};
