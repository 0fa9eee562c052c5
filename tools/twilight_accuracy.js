#!/usr/bin/env node
// Measures the sunrise, the sunset, the twilights and the solar noon of daylark-cli against
// Astronomy Engine, a precise independent ephemeris: 2,000 random places (latitude within 65
// degrees of the equator) and dates from 1800 to 2200, each on the zone of its longitude.
// Prints the 50th and 95th percentile and the largest error of each event in seconds, and of
// the noon altitude in degrees. Not part of the build or the tests.
//
// Usage: npm install astronomy-engine   (in any scratch folder)
//        NODE_PATH=that/folder/node_modules node tools/twilight_accuracy.js [DAYLARK_CLI]
// DAYLARK_CLI defaults to build/src/cli/daylark-cli.
//
// Sunrise and sunset are compared with the reference's rise and set: the Sun's upper limb on
// the horizon with its standard refraction of 34 arcminutes, seen from sea level. Our times
// carry a deliberate 30 seconds on top of the computed crossing, so they are measured twice:
// as shown, and without those 30 seconds ("method"), which is the computation's own error.
// The twilights use the Sun's centre without refraction at 6, 12 and 18 degrees below the
// horizon, the noon the transit (hour angle 0) with its geometric altitude.
'use strict';

const Astronomy = require('astronomy-engine');
const {execFileSync} = require('child_process');
const path = require('path');

const Cli = process.argv[2] || path.join(__dirname, '..', 'build', 'src', 'cli', 'daylark-cli');
const Cases = 2000;
const Depressions = [ 6, 12, 18 ]; // degrees, civil, nautical, astronomical
const Names = [ 'civil', 'nautical', 'astronomical' ];

// A small seeded generator, so that every run measures the same cases.
function Mulberry32(Seed) {
    return () => {
        Seed = (Seed + 0x6d2b79f5) | 0;
        let T = Math.imul(Seed ^ (Seed >>> 15), 1 | Seed);
        T = (T + Math.imul(T ^ (T >>> 7), 61 | T)) ^ T;
        return ((T ^ (T >>> 14)) >>> 0) / 4294967296;
    };
}

function MakeCases() {
    const Random = Mulberry32(2024);
    const List = [];
    for (let I = 0; I < Cases; ++I) {
        const Year = 1800 + Math.floor(Random() * 401);
        const Month = 1 + Math.floor(Random() * 12);
        const DaysInMonth = new Date(Date.UTC(Year, Month, 0)).getUTCDate();
        const Day = 1 + Math.floor(Random() * DaysInMonth);
        const Lon = Random() * 360 - 180;          // degrees east
        const Lat = Random() * 130 - 65;           // degrees north
        const Zone = Math.floor((7.5 - Lon) / 15); // hours to add for UT, west positive
        List.push({Year, Month, Day, Lon, Lat, Zone});
    }
    return List;
}

// The instant of an event given in hours after the zone's midnight of the case's date.
function EventTime(C, Hours) {
    const Ms = Date.UTC(C.Year, C.Month - 1, C.Day) + (Hours + C.Zone) * 3600000;
    const D = new Date(0);
    D.setTime(Ms);
    if (C.Year < 100) D.setUTCFullYear(C.Year); // Date.UTC maps years 0..99 to 1900..1999
    return Astronomy.MakeTime(D);
}

// Seconds between our event and the reference's nearest crossing of the same altitude in
// the same direction; null when the reference finds none within two hours.
function CrossingError(C, Observer, Hours, Direction, Altitude) {
    const Ours = EventTime(C, Hours);
    const From = Ours.AddDays(-2 / 24);
    const Found =
        Astronomy.SearchAltitude(Astronomy.Body.Sun, Observer, Direction, From, 4 / 24, Altitude);
    return Found ? (Ours.ut - Found.ut) * 86400 : null;
}

// The reference's sunrise (Direction +1) or sunset (-1) nearest our event, as above.
function RiseSetError(C, Observer, Hours, Direction) {
    const Ours = EventTime(C, Hours);
    const Found = Astronomy.SearchRiseSet(Astronomy.Body.Sun, Observer, Direction,
                                          Ours.AddDays(-2 / 24), 4 / 24);
    return Found ? (Ours.ut - Found.ut) * 86400 : null;
}

function NoonErrors(C, Observer, Hours, Altitude) {
    const Ours = EventTime(C, Hours);
    const Found =
        Astronomy.SearchHourAngle(Astronomy.Body.Sun, Observer, 0, Ours.AddDays(-2 / 24), +1);
    const Equ = Astronomy.Equator(Astronomy.Body.Sun, Found.time, Observer, true, true);
    const Hor = Astronomy.Horizon(Found.time, Observer, Equ.ra, Equ.dec);
    return [ (Ours.ut - Found.time.ut) * 86400, Altitude - Hor.altitude ];
}

function Percentile(Sorted, P) {
    return Sorted[Math.min(Sorted.length - 1, Math.floor(Sorted.length * P))];
}

function Main() {
    const List = MakeCases();
    const Input =
        List.map(C => `${C.Year} ${C.Month} ${C.Day} ${C.Lon} ${C.Lat} ${C.Zone}`).join('\n');
    const Output =
        execFileSync(Cli, [ 'batch', '--twilight' ], {input : Input, maxBuffer : 1 << 26})
            .toString()
            .trim()
            .split('\n');
    if (Output.length !== List.length)
        throw new Error('daylark-cli gave ' + Output.length + ' lines');

    const Errors = {};
    const Add = (Name, Value) => (Errors[Name] = Errors[Name] || []).push(Math.abs(Value));
    let Unmatched = 0, Events = 0, Polar = 0, PolarMissed = 0;
    let RiseSetEvents = 0, RiseSetUnmatched = 0;
    const OwnTerm = 30; // seconds added to every sunrise and sunset on purpose
    List.forEach((C, I) => {
        const F = Output[I].split(' ').map(Number);
        const Observer = new Astronomy.Observer(C.Lat, C.Lon, 0);
        const [Kind, Rise, Set] = F;
        const RiseSet = [];
        if (Kind === 0 || Kind === 2) RiseSet.push([ 'sunrise', Rise, +1 ]);
        if (Kind === 0 || Kind === 1) RiseSet.push([ 'sunset', Set, -1 ]);
        for (const [What, Hours, Direction] of RiseSet) {
            ++RiseSetEvents;
            const E = RiseSetError(C, Observer, Hours, Direction);
            if (E === null) {
                ++RiseSetUnmatched;
                continue;
            }
            Add(What, E);
            Add(`${What} (method)`, E - OwnTerm);
        }
        for (let K = 0; K < 3; ++K) {
            const Kind = F[5 + 3 * K], Dawn = F[6 + 3 * K], Dusk = F[7 + 3 * K];
            const Checks = [];
            if (Kind === 0 || Kind === 2) Checks.push([ 'dawn', Dawn, +1 ]);
            if (Kind === 0 || Kind === 1) Checks.push([ 'dusk', Dusk, -1 ]);
            if (Kind === 3 || Kind === 4) {
                // no crossing on our side: the reference must find none in the date either
                ++Polar;
                const Start = EventTime(C, 0);
                for (const Direction of [+1, -1])
                    if (Astronomy.SearchAltitude(Astronomy.Body.Sun, Observer, Direction, Start, 1,
                                                 -Depressions[K]))
                        ++PolarMissed;
            }
            for (const [What, Hours, Direction] of Checks) {
                ++Events;
                const E = CrossingError(C, Observer, Hours, Direction, -Depressions[K]);
                if (E === null)
                    ++Unmatched;
                else
                    Add(`${Names[K]} ${What}`, E);
            }
        }
        const [NoonTime, NoonAltitude] = [ F[14], F[15] ];
        if (NoonTime !== 0 || NoonAltitude !== 0) {
            const [TimeError, AltitudeError] = NoonErrors(C, Observer, NoonTime, NoonAltitude);
            Add('solar noon', TimeError);
            Add('noon altitude (degrees)', AltitudeError);
        }
    });

    console.log(`${List.length} places and dates, 1800-2200, |latitude| <= 65 degrees`);
    console.log('event                      count      p50      p95      max   (seconds)');
    for (const [Name, Values] of Object.entries(Errors)) {
        Values.sort((A, B) => A - B);
        const Digits = Name.startsWith('noon altitude') ? 4 : 2;
        console.log(
            Name.padEnd(26) + String(Values.length).padStart(6) +
            [ 0.5, 0.95, 1 ].map(P => Percentile(Values, P).toFixed(Digits).padStart(9)).join(''));
    }
    console.log(`sunrises and sunsets without a reference event within two hours: ` +
                `${RiseSetUnmatched} of ${RiseSetEvents}`);
    console.log(
        `twilight events without a reference crossing within two hours: ${Unmatched} of ${Events}`);
    console.log(`twilights missing all day or lasting all night: ${Polar}, of which the ` +
                `reference crosses the altitude within the date: ${PolarMissed}`);
}

Main();
