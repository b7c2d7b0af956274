#!/usr/bin/env python3
"""Builds the lunar year table of LunarYearTable.cpp from astronomy.

The Chinese lunar calendar is fixed by two kinds of moment, both taken as
dates in China's standard time (UTC+8; before 1929 the local mean time of
Beijing, 116 deg 25 min east):

- a month begins on the date of a new moon;
- the month that holds the winter solstice is month 11; when 13 new moons
  begin months between two such months, the first of those months that holds
  no principal solar term (sun longitude a multiple of 30 deg) is the leap
  month and repeats the number of the month before it.

New moons come from the mean lunation with the periodic terms of J. Meeus,
"Astronomical Algorithms", 2nd ed., chapter 49; solar terms from the solar
coordinates of chapter 25 with nutation and aberration; dynamical time is
turned into universal time with the Delta T polynomials of Espenak and Meeus.

Four moments sit within minutes of midnight and the calendar as published
dates them on the other side of it than this computation does; they are
listed in PUBLISHED_DATES and taken as published: the new moons of
1906-04-23 (published 04-24) and 2057-09-28 (published 09-29; computed at
23:59:59 with an extrapolated Delta T of 107 s, so a second decides it), and
the principal terms of 1917-04-20 (published 04-21, so the leap month is 2)
and 1922-07-23 (published 07-24, so the leap month is 5). The new moons of
1933-07-23 (month 6 begins that day) and 2097-08-07 (about 23:59:40) are
other close calls; computation and publication agree on them.

Each entry, one per Gregorian year 1901 to 2100, describes the lunar year
that begins in that year: bits 0-4 the day and bits 5-6 the month of its New
Year, bits 7-19 the lengths of its months in order (1 = 30 days, 0 = 29), bits
20-23 the number of its leap month (0: none).

Usage: make_year_table.py            prints the C++ initialiser rows
       make_year_table.py --check F  exits 1 unless file F holds those rows
"""

import math
import sys


def new_moon_jde(k):
    """Julian ephemeris day of new moon number k (k = 0 is 2000-01-06)."""
    t = k / 1236.85
    jde = (2451550.09766 + 29.530588861 * k + 0.00015437 * t * t - 0.000000150 * t**3
           + 0.00000000073 * t**4)
    e = 1 - 0.002516 * t - 0.0000074 * t * t
    r = math.radians
    m = r(2.5534 + 29.10535670 * k - 0.0000014 * t * t - 0.00000011 * t**3)
    mp = r(201.5643 + 385.81693528 * k + 0.0107582 * t * t + 0.00001238 * t**3
           - 0.000000058 * t**4)
    f = r(160.7108 + 390.67050284 * k - 0.0016118 * t * t - 0.00000227 * t**3
          + 0.000000011 * t**4)
    om = r(124.7746 - 1.56375588 * k + 0.0020672 * t * t + 0.00000215 * t**3)
    terms = [
        (-0.40720, 0, mp), (0.17241, 1, m), (0.01608, 0, 2 * mp), (0.01039, 0, 2 * f),
        (0.00739, 1, mp - m), (-0.00514, 1, mp + m), (0.00208, 2, 2 * m),
        (-0.00111, 0, mp - 2 * f), (-0.00057, 0, mp + 2 * f), (0.00056, 1, 2 * mp + m),
        (-0.00042, 0, 3 * mp), (0.00042, 1, m + 2 * f), (0.00038, 1, m - 2 * f),
        (-0.00024, 1, 2 * mp - m), (-0.00017, 0, om), (-0.00007, 0, mp + 2 * m),
        (0.00004, 0, 2 * mp - 2 * f), (0.00004, 0, 3 * m), (0.00003, 0, mp + m - 2 * f),
        (0.00003, 0, 2 * mp + 2 * f), (-0.00003, 0, mp + m + 2 * f),
        (0.00003, 0, mp - m + 2 * f), (-0.00002, 0, mp - m - 2 * f),
        (-0.00002, 0, 3 * mp + m), (0.00002, 0, 4 * mp),
    ]
    jde += sum(c * e**p * math.sin(a) for c, p, a in terms)
    planetary = [
        (325, 299.77 + 0.107408 * k - 0.009173 * t * t), (165, 251.88 + 0.016321 * k),
        (164, 251.83 + 26.651886 * k), (126, 349.42 + 36.412478 * k),
        (110, 84.66 + 18.206239 * k), (62, 141.74 + 53.303771 * k),
        (60, 207.14 + 2.453732 * k), (56, 154.84 + 7.306860 * k),
        (47, 34.52 + 27.261239 * k), (42, 207.19 + 0.121824 * k),
        (40, 291.34 + 1.844379 * k), (37, 161.72 + 24.198154 * k),
        (35, 239.56 + 25.513099 * k), (23, 331.55 + 3.592518 * k),
    ]
    jde += sum(c * 1e-6 * math.sin(r(a)) for c, a in planetary)
    return jde


def sun_longitude(jde):
    """Apparent geocentric longitude of the sun in degrees, 0 to 360."""
    t = (jde - 2451545.0) / 36525
    l0 = 280.46646 + 36000.76983 * t + 0.0003032 * t * t
    m = math.radians(357.52911 + 35999.05029 * t - 0.0001537 * t * t)
    c = ((1.914602 - 0.004817 * t - 0.000014 * t * t) * math.sin(m)
         + (0.019993 - 0.000101 * t) * math.sin(2 * m) + 0.000289 * math.sin(3 * m))
    om = math.radians(125.04 - 1934.136 * t)
    return (l0 + c - 0.00569 - 0.00478 * math.sin(om)) % 360


def delta_t(year):
    """Dynamical time minus universal time in seconds (Espenak and Meeus)."""
    if year < 1920:
        t = year - 1900
        return -2.79 + 1.494119 * t - 0.0598939 * t**2 + 0.0061966 * t**3 - 0.000197 * t**4
    if year < 1941:
        t = year - 1920
        return 21.20 + 0.84493 * t - 0.076100 * t**2 + 0.0020936 * t**3
    if year < 1961:
        t = year - 1950
        return 29.07 + 0.407 * t - t**2 / 233 + t**3 / 2547
    if year < 1986:
        t = year - 1975
        return 45.45 + 1.067 * t - t**2 / 260 - t**3 / 718
    if year < 2005:
        t = year - 2000
        return (63.86 + 0.3345 * t - 0.060374 * t**2 + 0.0017275 * t**3
                + 0.000651814 * t**4 + 0.00002373599 * t**5)
    if year < 2050:
        t = year - 2000
        return 62.92 + 0.32217 * t + 0.005589 * t**2
    u = (year - 1820) / 100
    return -20 + 32 * u * u - 0.5628 * (2150 - year)


def civil_date(jd):
    """Gregorian (year, month, day) of a Julian day."""
    z = int(jd + 0.5)
    a = int((z - 1867216.25) / 36524.25)
    b = z + 1 + a - a // 4 + 1524
    c = int((b - 122.1) / 365.25)
    d = int(365.25 * c)
    e = int((b - d) / 30.6001)
    day = b - d - int(30.6001 * e)
    month = e - 1 if e < 14 else e - 13
    year = c - 4716 if month > 2 else c - 4715
    return year, month, day


# Computed civil date -> published civil date, for the moments named above.
PUBLISHED_DATES = {
    (1906, 4, 23): (1906, 4, 24),  # new moon
    (1917, 4, 20): (1917, 4, 21),  # principal term, sun at 30 deg
    (1922, 7, 23): (1922, 7, 24),  # principal term, sun at 120 deg
    (2057, 9, 28): (2057, 9, 29),  # new moon
}


def day_number(jde):
    """Day count (Julian day at noon) of the Chinese civil date of a moment."""
    year = civil_date(jde)[0]
    offset = 8 / 24 if year >= 1929 else (116 + 25 / 60) / 360
    day = int(jde - delta_t(year) / 86400 + offset + 0.5)
    published = PUBLISHED_DATES.get(civil_date(day))
    return int(julian_day(*published) + 0.5) if published else day


def solar_term_days(first_year, last_year):
    """Day numbers of the principal terms (sun longitude multiple of 30)."""
    days = []
    jde = 2415020.0 + (first_year - 1900) * 365.2422 - 40
    end = 2415020.0 + (last_year - 1900 + 1) * 365.2422 + 40
    target = math.ceil(sun_longitude(jde) / 30) * 30
    while jde < end:
        for _ in range(50):  # Newton steps; the sun moves about 0.9856 deg a day
            diff = (target - sun_longitude(jde) + 180) % 360 - 180
            jde += diff / 0.9856
            if abs(diff) < 1e-7:
                break
        days.append(day_number(jde))
        target += 30
        jde += 28
    return days


def months(first_year, last_year):
    """Month beginnings (day number, month number, is leap) in order."""
    k0 = math.floor((first_year - 2000 - 1) * 12.3685)
    k1 = math.ceil((last_year - 2000 + 2) * 12.3685)
    starts = [day_number(new_moon_jde(k)) for k in range(k0, k1)]
    terms = solar_term_days(first_year - 1, last_year + 2)
    holds_term = [any(a <= d < b for d in terms) for a, b in zip(starts, starts[1:])]

    def month_of(day):
        return max(i for i, s in enumerate(starts) if s <= day)

    # Month 11 of each year: the month that holds the winter solstice.
    solstice_months = []
    for year in range(first_year - 1, last_year + 2):
        jde = julian_day(year, 12, 21)
        for _ in range(50):
            diff = (270 - sun_longitude(jde) + 180) % 360 - 180
            jde += diff / 0.9856
        solstice_months.append(month_of(day_number(jde)))

    result = []
    for m11, next_m11 in zip(solstice_months, solstice_months[1:]):
        leap_year = next_m11 - m11 == 13
        number, leap_done = 11, False
        for i in range(m11, next_m11):
            leap = leap_year and not leap_done and i > m11 and not holds_term[i]
            if leap:
                leap_done = True
            elif i > m11:
                number = number % 12 + 1
            result.append((starts[i], number, leap))
    return result


def julian_day(year, month, day):
    if month <= 2:
        year, month = year - 1, month + 12
    a = year // 100
    return int(365.25 * (year + 4716)) + int(30.6001 * (month + 1)) + day + 2 - a + a // 4 - 1524.5


def table(first_year=1901, last_year=2100):
    month_list = months(first_year, last_year)
    entries = {}
    for i, (day, number, leap) in enumerate(month_list):
        if number != 1 or leap:
            continue
        year, month, dom = civil_date(day)
        if not first_year <= year <= last_year:
            continue
        value = dom | (month << 5)
        j, bit, leap_number = i, 0, 0
        while True:
            length = month_list[j + 1][0] - month_list[j][0]
            if length == 30:
                value |= 1 << (7 + bit)
            if month_list[j][2]:
                leap_number = month_list[j][1]
            bit += 1
            j += 1
            if month_list[j][1] == 1 and not month_list[j][2]:
                break
        entries[year] = value | (leap_number << 20)
    return entries


def main():
    entries = table()
    # Rows of the calendar as published that pin the encoding down.
    telling = {1901: 0x0003A953, 2000: 0x000349C5, 2023: 0x002AD936, 2024: 0x0003694A,
               2025: 0x006752BD, 2099: 0x002A4DB5}
    for year, value in telling.items():
        assert entries[year] == value, (year, hex(entries[year]))
    rows = "".join("    %s, // %d-%d\n" % (", ".join("0x%08X" % entries[y] for y in range(year, year + 5)),
                                              year, year + 4)
                   for year in range(1901, 2101, 5))
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2], encoding="utf-8") as source:
            if rows not in source.read():
                sys.stderr.write("%s does not hold the computed year table\n" % sys.argv[2])
                sys.exit(1)
        return
    sys.stdout.write(rows)


if __name__ == "__main__":
    main()
