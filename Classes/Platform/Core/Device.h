#pragma once

#include <QString>

// Facts about the device and the build that the app reports to the back end and to analytics.
class Device
{
public:
    // The operating system's version, e.g. "12" or "17.4".
    static QString systemVersion();
    // The operating system, e.g. "debian", "android", "ios".
    static QString systemName();
    // A random UUID (upper case, no braces) made on first use and kept in
    // Paths::library() + "/vendor-id", so it stays the same across restarts. It changes only
    // when the app's data is wiped.
    // When it cannot be written (a full disk), the same identifier is used for the rest of the
    // run and every later call tries to write it again.
    static QString identifierForVendor();
    // False while the identifier in use is not on disk yet, so the next start would make another.
    static bool vendorIdStored();
    static QString appName();
    static QString appVersion();
};
