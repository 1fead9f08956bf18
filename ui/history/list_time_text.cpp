/*
 * Turns a FILETIME that holds local time into list text: the locale's short date and its long time
 * with the zone field dropped. It also measures the widest such text over sample dates and times,
 * so that time columns can be sized to fit.
 */
#include "ui/history/list_time_text.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <QTime>
#include <algorithm>

#include "platform/core/file_time.h"

namespace {

// The locale's long time format without its time-zone field: the times shown are wall-clock
// times, which have no zone. Quoted literal text is kept as it stands.
QString TimeFormatWithoutZone(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // The quote flag flips before the test, so a 't' inside quoted text is kept. Example:
        // "HH:mm:ss t" becomes "HH:mm:ss ", which simplified() trims to "HH:mm:ss".
        if (c == '\'') quoted = !quoted;
        if (!quoted && c == 't') continue;
        kept += c;
    }
    return kept.simplified();
}

QString ListTimeText(const QDate& date, const QTime& time) {
    const QLocale locale;
    return locale.toString(date, QLocale::ShortFormat) + ' ' + locale.toString(time, TimeFormatWithoutZone(locale));
}

}  // namespace

QString FormatListTime(const FILETIME& wallClock) {
    // An all-zero FILETIME gives empty text.
    if (wallClock.dwLowDateTime == 0 && wallClock.dwHighDateTime == 0) return {};
    SYSTEMTIME st{};
    if (!FileTimeToSystemTime(&wallClock, &st)) return {};
    const QDate date(st.wYear, st.wMonth, st.wDay);
    const QTime time(st.wHour, st.wMinute, st.wSecond);
    if (!date.isValid() || !time.isValid()) return {};
    return ListTimeText(date, time);
}

int WidestTimeText(const QFontMetrics& metrics, const std::function<QString(const QDate&, const QTime&)>& format) {
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        for (const int hour : {10, 23}) {
            // Day 28 exists in every month, and hours 10 and 23 give two-digit hours both before
            // and after noon.
            const QString text = format(QDate(2026, month, 28), QTime(hour, 58, 58));
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
    }
    return widest;
}

int WidestListTimeText(const QFontMetrics& metrics) { return WidestTimeText(metrics, ListTimeText); }
