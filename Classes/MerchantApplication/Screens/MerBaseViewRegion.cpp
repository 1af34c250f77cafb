// The region fields of the base-information section and the position that preselects them.

#include "MerBaseView.h"

#include "DIYTextField.h"
#include "Geocoder.h"
#include "LocationManager.h"
#include "SiteFix.h"
#include "Log.h"
#include "MerSectionLook.h"
#include "ProgressHud.h"

// Swaps the position source: the old one is handed to the event loop for deletion and the new one
// becomes the view's child, so it is deleted with the view; a null manager leaves none.
void MerBaseView::setLocationManager(LocationManager *manager)
{
    if (m_locationManager)
        m_locationManager->deleteLater();
    m_locationManager = manager;
    if (manager)
        manager->setParent(this);
}

// Swaps the geocoder the same way; a new one's addresses reach didReverseGeocode.
void MerBaseView::setGeocoder(Geocoder *geocoder)
{
    if (m_search)
        m_search->deleteLater();
    m_search = geocoder;
    if (geocoder) {
        geocoder->setParent(this);
        connect(geocoder, &Geocoder::didReverseGeocode, this, &MerBaseView::didReverseGeocode);
        // Without an address the lists keep what they have: nothing to tell the user.
        connect(geocoder, &Geocoder::didFailWithError, this,
                [](const QString &error) { qCInfo(lcApp).noquote() << "no address at the position:" << error; });
    }
}

// Runs at most once: a second call only logs a misuse and keeps the first mode. In location mode,
// a geocoder and a position source are made only if none were set before; then permission,
// accuracy and a distance filter of 50 are set up.
void MerBaseView::setIsLocation(bool isLocation)
{
    if (m_started) {
        Log::misuse(QStringLiteral("MerBaseView: the mode is fixed once"));
        return;
    }
    m_started = true;
    m_isLocation = isLocation;
    if (isLocation) {
        if (!m_search)
            setGeocoder(Geocoder::create(this));
        if (!m_locationManager)
            setLocationManager(new LocationManager(this));
        m_locationManager->requestWhenInUseAuthorization();
        m_locationManager->setDesiredAccuracy(LocationManager::AccuracyBest);
        m_locationManager->setDistanceFilter(50);
        connect(m_locationManager, &LocationManager::didUpdateToLocation, this,
                [this](const QGeoPositionInfo &location) { didUpdateToLocation(location); });
        // A refused or missing position leaves the first entries chosen; nobody is told.
        connect(m_locationManager, &LocationManager::didFailWithError, this,
                [](const QString &error) { qCInfo(lcApp).noquote() << "no position for the address:" << error; });
        // Updates start only after both connections exist, so a first update or failure is not
        // lost.
        m_locationManager->startUpdatingLocation();
    }
    // The provinces load at once in either mode, before any position can have arrived.
    // didReverseGeocode preselects again once an address is known.
    m_region->loadProvinces(planForMode());
}

// In location mode each level is preselected by the names the last address gave (province, city,
// district); before any address these are whatever the members hold. Otherwise every level gets
// keep().
RegionCascade::Plan MerBaseView::planForMode() const
{
    using Preselect = RegionCascade::Preselect;
    if (m_isLocation)
        return {Preselect::byName(m_gpsProvince), Preselect::byName(m_gpsCity), Preselect::byName(m_gpsArea)};
    return {Preselect::keep(), Preselect::keep(), Preselect::keep()};
}

QString MerBaseView::provinceId() const
{
    return m_region->choice(RegionCascade::Province).code;
}

// The choice takes the field's current title with the new code. Only a non-empty code reloads the
// provinces; the city and county setters never reload.
void MerBaseView::setProvinceId(const QString &code)
{
    m_region->setChoice(RegionCascade::Province, {provinceField()->title(), code});
    if (!code.isEmpty())
        m_region->loadProvinces(planForMode());
}

QString MerBaseView::cityId() const
{
    return m_region->choice(RegionCascade::City).code;
}

void MerBaseView::setCityId(const QString &code)
{
    m_region->setChoice(RegionCascade::City, {cityField()->title(), code});
}

QString MerBaseView::areaId() const
{
    return m_region->choice(RegionCascade::County).code;
}

void MerBaseView::setAreaId(const QString &code)
{
    m_region->setChoice(RegionCascade::County, {areaField()->title(), code});
}

// Must run once the cascade exists. loadFinished ends the spinner only for the last level's load,
// and listsLoaded hides nothing but an indeterminate hud.
void MerBaseView::bindRegion()
{
    // The fields, their lists and the failures' texts are the RegionFields'; the spinner's end and
    // the expired sign-in are the section's.
    connect(m_region, &RegionCascade::loadFinished, this, [this](RegionCascade::Level, bool last, const QString &) {
        if (last)
            MerSectionLook::listsLoaded(m_waitHud);
    });
    connect(m_region, &RegionCascade::choiceChanged, this, &MerBaseView::valuesChanged);
    // An expired sign-in hides the overlay first. Leaving for the login happens only if a delegate
    // is set.
    connect(m_region, &RegionCascade::expired, this, [this] {
        m_waitHud->hide(false);
        if (m_delegate)
            m_delegate->exitToLogin();
    });
}

// SiteFix::take decides whether this position is used; a refused one waits for the next update.
void MerBaseView::didUpdateToLocation(const QGeoPositionInfo &location)
{
    // One position per section.
    if (!SiteFix::take(m_locationManager, location))
        return;
    // Removes every connection from the manager to this view, the failure log included, so later
    // updates reach nothing here.
    m_locationManager->disconnect(this);
    if (m_search)
        m_search->reverseGeocodeLocation(location.coordinate());
}

// An empty address changes nothing. Road and door number are written only while the road field is
// empty; then the door number is overwritten even if one was typed. For example, an empty road
// with door "12" becomes the address's road and house number.
void MerBaseView::didReverseGeocode(const GeocodedAddress &address)
{
    if (address.isEmpty())
        return;
    m_gpsProvince = address.province;
    m_gpsCity = address.city;
    m_gpsArea = address.district;
    DIYTextField *road = textField(QStringLiteral("roadField"));
    if (road->text().isEmpty()) {
        road->setText(address.road);
        textField(QStringLiteral("doorNumField"))->setText(address.houseNumber);
    }
    // The user's own choice of a region stays; the position only preselects.
    m_region->preselectByName(m_gpsProvince, m_gpsCity, m_gpsArea);
}
