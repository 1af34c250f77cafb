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
    static QString identifierForVendor();
    static QString appName();
    static QString appVersion();
};
