#pragma once

#include "Geocoder.h"

#include <QList>

// A geocoder that answers when the test says so: it keeps the positions it was asked about, and
// answer() reports an address for the request under way (nothing after cancel()).
//
//     auto *geocoder = new FakeGeocoder;
//     section->setGeocoder(geocoder);
//     ... QTRY_COMPARE(geocoder->requests.size(), 1);
//     geocoder->answer({"河南省", "郑州市", "金水区", "花园路", "39号"});
class FakeGeocoder : public Geocoder
{
public:
    using Geocoder::Geocoder;

    QList<QGeoCoordinate> requests;

    void reverseGeocodeLocation(const QGeoCoordinate &coordinate) override
    {
        requests.append(coordinate);
        m_pending = true;
    }
    void cancel() override { m_pending = false; }
    bool isGeocoding() const override { return m_pending; }

    // False when no request is under way.
    bool answer(const GeocodedAddress &address)
    {
        if (!m_pending)
            return false;
        m_pending = false;
        Q_EMIT didReverseGeocode(address);
        return true;
    }
    bool fail(const QString &error)
    {
        if (!m_pending)
            return false;
        m_pending = false;
        Q_EMIT didFailWithError(error);
        return true;
    }

private:
    bool m_pending = false;
};
