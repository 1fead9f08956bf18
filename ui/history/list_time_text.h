#pragma once
// The text a list shows for a time: the user's short date, a blank and the user's time
// with its seconds, in the locale's own formats.

#include <QString>
#include <functional>

class QDate;
class QFontMetrics;
class QTime;

#include "platform/core/win_types.h"

// `wallClock` is a FILETIME that already holds the local time to show (history records
// do; a UTC time is turned into local time by the caller). Empty for 0 and for a value
// that names no date.
QString FormatListTime(const FILETIME& wallClock);

// The widest text `format` makes of a date and a time in `metrics`' font, over dates and
// times whose texts are the longest a locale writes (every month, a two-digit day, hours
// before and after noon): a column this wide shows any of them whole.
int WidestTimeText(const QFontMetrics& metrics, const std::function<QString(const QDate&, const QTime&)>& format);
// WidestTimeText of FormatListTime's texts.
int WidestListTimeText(const QFontMetrics& metrics);
