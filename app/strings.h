#pragma once
// The texts the user sees, in one place, as the program shows them (UTF-8).

inline constexpr char TEXT_APP_TITLE[] = "Vantor";
inline constexpr char TEXT_EXIT[] = "終了";
inline constexpr char TEXT_CONNECT[] = "接続";
inline constexpr char TEXT_COM_LABEL[] = "COM";
inline constexpr char TEXT_COLOR_LABEL[] = "Color";
inline constexpr char TEXT_COM_DEFAULT[] = "1";
inline constexpr char TEXT_OPEN_FAILED[] = "COMが開けません";
inline constexpr char TEXT_ABOUT_ITEM[] = "バージョン情報 Vantor(&A)...";
inline constexpr char TEXT_ABOUT_CAPTION[] = "バージョン情報 Vantor";
inline constexpr char TEXT_ABOUT_NAME[] = "Vantor, Version 1.0";
inline constexpr char TEXT_OK[] = "OK";
