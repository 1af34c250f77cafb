#pragma once

#include <QLatin1StringView>

// The names under which the signed-in user's state is kept, in one place: screens and tests use
// these, never the spelled-out texts.

// User-defaults keys.
namespace StoredKey {
// The signed-in user's record (UserRecord), written by the sign-in.
inline constexpr QLatin1StringView userInfo {"userInfo"};
// The user name as typed at the sign-in.
inline constexpr QLatin1StringView userName {"userName"};
// The password. Only the keychain keeps it, under this item name; a copy an older version left
// in the user defaults is removed.
inline constexpr QLatin1StringView userPwd {"userPwd"};
// The organisation chosen at the sign-in, and its id.
inline constexpr QLatin1StringView userOrgName {"userOrgName"};
inline constexpr QLatin1StringView userOrgId {"userOrgId"};
// The organisations of the last list, id to name and name to id.
inline constexpr QLatin1StringView orgDic {"orgDic"};
// 0 after a sign-in: the next start may offer the pattern; 1 after log-out, an expired sign-in or
// a forgotten pattern: it asks for the password.
inline constexpr QLatin1StringView autoLogin {"autoLogin"};
// The keychain item of the gesture pattern (account: the escaped user name, value: the digits).
inline constexpr QLatin1StringView gesture {"Gesture"};
} // namespace StoredKey

// The fields of the user record that the subsystems read (UserRecord has a reader for each).
namespace UserField {
inline constexpr QLatin1StringView userId {"userId"};
// Sent as "orgCode", and as "orgId" or "branchCode" where an action asks for those.
inline constexpr QLatin1StringView orgId {"orgId"};
inline constexpr QLatin1StringView empName {"empName"};
inline constexpr QLatin1StringView orgName {"orgName"};
inline constexpr QLatin1StringView userAccount {"userAccount"};
inline constexpr QLatin1StringView branchUserId {"branchUserId"};
inline constexpr QLatin1StringView branchGroupId {"branchGroupId"};
// The extranet upload address.
inline constexpr QLatin1StringView serverUrl {"serverUrl"};
// The intranet upload address.
inline constexpr QLatin1StringView interServerUrl {"interServerUrl"};
} // namespace UserField
