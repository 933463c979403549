// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

namespace {

// Turns an exercise with its steps into compact JSON and back, along with the text forms of step
// kinds and times. Writing and reading share their keys and a format number, so the two sides have
// to change together. Reading refuses a record whose format, id or step kinds it cannot recognise,
// while other missing fields take empty or zero values. The texts below stand in the order of
// StepRecord::Kind, because the position is used as the enum's value in both directions.
constexpr std::array kindTexts{"quotient", "product", "difference", "back", "help"};

// An empty value writes no key at all, so a real 0 stays distinct from "no value" when read back.
void putOptional(QJsonObject& o, const char* key, const std::optional<int>& v) {
    if (v)
        o.insert(QLatin1String(key), *v);
}

// A missing key or a value that is not a number gives an empty optional. A number that is not
// whole, such as 2.5, comes back as 0 from toInt().
std::optional<int> takeOptional(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        return v.toInt();
    return std::nullopt;
}

} // namespace

// The kind is the index: Difference is 2 and gives "difference". at() throws for a value outside
// the table instead of reading past it.
QString stepKindText(StepRecord::Kind kind) {
    return QLatin1String(kindTexts.at(static_cast<std::size_t>(kind)));
}

// Only an exact match counts, capitals included; any other text gives an empty optional, which
// makes recordFromJson() refuse the record.
std::optional<StepRecord::Kind> stepKindFromText(const QString& text) {
    for (std::size_t i = 0; i < kindTexts.size(); ++i) {
        if (text == QLatin1String(kindTexts[i]))
            return static_cast<StepRecord::Kind>(i);
    }
    return std::nullopt;
}

// Noon at +02:00 becomes 10:00:00.000+00:00. With the zone and the width fixed, ordinary dates
// sort as text in time order, which the outbox relies on for its oldest-first query.
QString recordTimeText(const QDateTime& time) {
    // Qt writes UTC as 'Z'; the offset spelled out reads the same in every tool.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) +
           QLatin1String("+00:00");
}

// A key renamed here but not in recordFromJson() would mostly go unnoticed: the reader would fill
// that field with zero, false or an empty text.
QByteArray recordToJson(const ExerciseRecord& r) {
    QJsonObject o;
    o.insert(QLatin1String("format"), 1);
    o.insert(QLatin1String("id"), r.id.toString(QUuid::WithoutBraces));
    o.insert(QLatin1String("class"), r.pupilClass);
    o.insert(QLatin1String("pupil"), r.pupilName);
    o.insert(QLatin1String("machine"), r.machine);
    o.insert(QLatin1String("version"), r.version);
    o.insert(QLatin1String("started_at"), recordTimeText(r.startedAt));
    o.insert(QLatin1String("ended_at"), recordTimeText(r.endedAt));
    o.insert(QLatin1String("random"), r.randomMode);
    o.insert(QLatin1String("dividend_digits"), r.dividendDigits);
    o.insert(QLatin1String("divisor_digits"), r.divisorDigits);
    o.insert(QLatin1String("pace"), r.pace);
    o.insert(QLatin1String("dividend"), r.dividend);
    o.insert(QLatin1String("divisor"), r.divisor);
    o.insert(QLatin1String("quotient"), r.quotient);
    o.insert(QLatin1String("remainder"), r.remainder);
    o.insert(QLatin1String("finished"), r.finished);
    o.insert(QLatin1String("quotient_digits"), r.quotientDigits);
    o.insert(QLatin1String("too_large"), r.tooLarge);
    o.insert(QLatin1String("too_small"), r.tooSmall);
    o.insert(QLatin1String("refused_product_digits"), r.refusedProductDigits);
    o.insert(QLatin1String("refused_difference_digits"), r.refusedDifferenceDigits);
    o.insert(QLatin1String("backs"), r.backs);
    o.insert(QLatin1String("helps"), r.helps);
    o.insert(QLatin1String("seconds"), r.seconds);
    QJsonArray steps;
    for (const StepRecord& s : r.steps) {
        QJsonObject so;
        so.insert(QLatin1String("seq"), s.seq);
        so.insert(QLatin1String("ms"), s.ms);
        so.insert(QLatin1String("kind"), stepKindText(s.kind));
        putOptional(so, "place", s.place);
        putOptional(so, "typed", s.typed);
        putOptional(so, "expected", s.expected);
        if (s.taken)
            so.insert(QLatin1String("taken"), *s.taken);
        steps.append(so);
    }
    o.insert(QLatin1String("steps"), steps);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<ExerciseRecord> recordFromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // A missing format reads as 0, so it is refused just like an unknown number.
    if (o.value(QLatin1String("format")).toInt() != 1)
        return std::nullopt;
    ExerciseRecord r;
    auto text = [&](const char* k) { return o.value(QLatin1String(k)).toString(); };
    auto number = [&](const char* k) { return o.value(QLatin1String(k)).toInt(); };
    r.id = QUuid::fromString(text("id"));
    // Text that is no UUID gives a null id. Such a record could not be matched to its outbox row
    // again, so it is refused.
    if (r.id.isNull())
        return std::nullopt;
    r.pupilClass = text("class");
    r.pupilName = text("pupil");
    r.machine = text("machine");
    r.version = text("version");
    // Whatever offset the text carries, the field ends up in UTC, as ExerciseRecord requires.
    r.startedAt = QDateTime::fromString(text("started_at"), Qt::ISODateWithMs).toUTC();
    r.endedAt = QDateTime::fromString(text("ended_at"), Qt::ISODateWithMs).toUTC();
    r.randomMode = o.value(QLatin1String("random")).toBool();
    r.dividendDigits = number("dividend_digits");
    r.divisorDigits = number("divisor_digits");
    r.pace = text("pace");
    r.dividend = number("dividend");
    r.divisor = number("divisor");
    r.quotient = number("quotient");
    r.remainder = number("remainder");
    r.finished = o.value(QLatin1String("finished")).toBool();
    r.quotientDigits = number("quotient_digits");
    r.tooLarge = number("too_large");
    r.tooSmall = number("too_small");
    r.refusedProductDigits = number("refused_product_digits");
    r.refusedDifferenceDigits = number("refused_difference_digits");
    r.backs = number("backs");
    r.helps = number("helps");
    r.seconds = o.value(QLatin1String("seconds")).toDouble();
    // A missing "steps" gives an empty array, so the record is still accepted, with no steps.
    for (const QJsonValue& v : o.value(QLatin1String("steps")).toArray()) {
        const QJsonObject so = v.toObject();
        StepRecord s;
        s.seq = so.value(QLatin1String("seq")).toInt();
        // Read as a double because toInt() gives 0 beyond 2147483647, about 24.8 days in
        // milliseconds; a double holds whole numbers exactly up to 2^53.
        s.ms = static_cast<qint64>(so.value(QLatin1String("ms")).toDouble());
        const auto kind = stepKindFromText(so.value(QLatin1String("kind")).toString());
        // One unknown kind refuses the whole record, so none comes back with a step silently left
        // out.
        if (!kind)
            return std::nullopt;
        s.kind = *kind;
        s.place = takeOptional(so, "place");
        s.typed = takeOptional(so, "typed");
        s.expected = takeOptional(so, "expected");
        // Only a real boolean is taken over; otherwise the field stays empty, which is not the
        // same as false, a digit that was not written on the board.
        if (so.value(QLatin1String("taken")).isBool())
            s.taken = so.value(QLatin1String("taken")).toBool();
        r.steps.append(s);
    }
    return r;
}
