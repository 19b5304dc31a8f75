#!/usr/bin/env python3
"""Writes resources/temperaments.csv: one line per historical temperament, a name and
the deviations in cents from equal temperament of C, C#, D, D#, E, F, F#, G, G#, A, A#,
B, three decimals, A at 0.000, lines ended by CR LF.

Most temperaments are defined by their circle of fifths: each fifth narrowed or widened
from pure by a fraction of the Pythagorean or the syntonic comma. Others by frequency
ratios or string lengths. A few rows are fixed values that the plug-in has always used;
where a definition of those is known, the script checks that it gives the same values.

Usage: scripts/make-temperaments.py [output file]
"""

import math
import sys
from fractions import Fraction as F
from pathlib import Path

NOTES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
SPELLING = {"Cb": "B", "Db": "C#", "Ebb": "D", "Eb": "D#", "Fb": "E", "Gb": "F#",
            "Ab": "G#", "Bb": "A#", "E#": "F"}

PURE_FIFTH = 1200 * math.log2(3 / 2)
PYTHAGOREAN = 1200 * math.log2(3**12 / 2**19)   # 23.460 cents
SYNTONIC = 1200 * math.log2(81 / 80)             # 21.506 cents
SCHISMA = PYTHAGOREAN - SYNTONIC                 # 1.954 cents

# The circle of fifths, each fifth named by its lower note: "C" is C-G, "A#" is Bb-F.
CIRCLE = ["C", "G", "D", "A", "E", "B", "F#", "C#", "G#", "D#", "A#", "F"]


def pitch_class(name):
    return NOTES.index(SPELLING.get(name, name))


def from_pitches(cents_by_class):
    """Deviations from equal temperament, moved so that A is 0."""
    deviations = []
    for index, cents in enumerate(cents_by_class):
        d = (cents - 100 * index) % 1200
        deviations.append(d - 1200 if d > 600 else d)
    a = deviations[NOTES.index("A")]
    return [d - a for d in deviations]


def circle(comma, tempered, rest=()):
    """A circle of fifths: `tempered` maps a fifth (by its lower note) to its deviation
    from pure as a fraction of `comma`; the fifths in `rest` share equally what closes
    the circle; all others are pure."""
    deviation = {lower: float(fraction) * comma for lower, fraction in tempered.items()}
    assert all(lower in CIRCLE for lower in deviation), tempered
    # Twelve fifths exceed seven octaves by the Pythagorean comma.
    missing = -PYTHAGOREAN - sum(deviation.values())
    if rest:
        for lower in rest:
            assert lower not in deviation
            deviation[lower] = missing / len(rest)
    else:
        assert abs(missing) < 1e-9, f"circle does not close by {missing:.3f} cents"
    cents = [0.0] * 12
    position = 0.0
    for lower in CIRCLE[:-1]:
        position += PURE_FIFTH + deviation.get(lower, 0.0)
        cents[(pitch_class(lower) + 7) % 12] = position
    return from_pitches(cents)


def chain(comma, fraction, first):
    """Eleven equal fifths from `first` upward; the twelfth (the wolf) closes."""
    wolf = NOTES[(pitch_class(first) + 5) % 12]
    return circle(comma, {lower: fraction for lower in CIRCLE if lower != wolf}, rest=[wolf])


def pythagorean(first):
    return chain(PYTHAGOREAN, 0, first)


def meantone(fraction, first="Eb"):
    return chain(SYNTONIC, -F(fraction), first)


def ratios(values):
    """Frequency ratios of C to B over C."""
    return from_pitches([1200 * math.log2(F(v)) for v in values])


def string_lengths(values):
    """Monochord string lengths of C to B; shorter strings sound higher."""
    c = F(values[0])
    return from_pitches([1200 * math.log2(c / F(v)) for v in values])


def mean_semitones():
    """Pythagorean naturals (F to B in pure fifths), each black key halfway in cents
    between its neighbours."""
    naturals = {}
    position = 0.0
    for lower in ["F", "C", "G", "D", "A", "E"]:
        position += PURE_FIFTH
        naturals[(pitch_class(lower) + 7) % 12] = position
    naturals[pitch_class("F")] = 0.0
    base = naturals[0]
    cents = [0.0] * 12
    for index, value in naturals.items():
        cents[index] = (value - base) % 1200
    for black in [1, 3, 6, 8, 10]:
        cents[black] = (cents[black - 1] + cents[black + 1]) / 2
    return from_pitches(cents)


def fixed(*values):
    return list(values)


P, S = PYTHAGOREAN, SYNTONIC


def schlick(diatonic, chromatic):
    """Narrow diatonic fifths, milder chromatic ones, the G#-Eb fifth closing."""
    tempered = {lower: -F(diatonic) for lower in ["F", "C", "G", "D", "A", "E"]}
    tempered.update({lower: -F(chromatic) for lower in ["B", "F#", "C#", "A#", "D#"]})
    return circle(S, tempered, rest=["G#"])


def split(comma, fraction, fifths, rest=()):
    return circle(comma, {lower: -F(fraction) for lower in fifths}, rest)


def graded(comma, parts, rest=()):
    """`parts` is a list of (fraction, fifths) pairs."""
    tempered = {}
    for fraction, fifths in parts:
        for lower in fifths:
            tempered[lower] = F(fraction)
    return circle(comma, tempered, rest)


TEMPERAMENTS = [
    ("Just Tempered (Schugk)", ratios(["1", "16/15", "10/9", "6/5", "5/4", "4/3", "45/32", "3/2", "8/5", "5/3", "16/9", "15/8"])),
    ("Just Tempered (Barbour)", ratios(["1", "25/24", "10/9", "6/5", "5/4", "4/3", "25/18", "3/2", "25/16", "5/3", "16/9", "15/8"])),
    # Every black key a pure major third above a white one.
    ("Naturally harmonious (Thirds)", ratios(["1", "25/24", "9/8", "75/64", "5/4", "4/3", "45/32", "3/2", "25/16", "5/3", "225/128", "15/8"])),
    # Natural harmonics, with the septimal tritone and seventh.
    ("Naturally harmonious", ratios(["1", "16/15", "9/8", "6/5", "5/4", "4/3", "7/5", "3/2", "8/5", "5/3", "7/4", "15/8"])),
    ("Pythagorean", fixed(-5.865, 7.820, -1.955, -11.730, 1.955, -7.820, 5.865, -3.910, 9.775, 0.000, -9.775, 3.910)),
    ("Pythagorean (Perfect)", pythagorean("C")),
    ("Pythagorean (Fifth chain Cb - E)", pythagorean("Cb")),
    ("Pythagorean (Fifth chain Db - F#)", pythagorean("Db")),
    ("Pythagorean (Fifth chain Ebb - G)", pythagorean("Ebb")),
    ("Pythagorean (Fifth chain Fb - A)", pythagorean("Fb")),
    ("Pythagorean (Fifth chain F - A#)", pythagorean("F")),
    ("Pythagorean (Fifth chain Gb - B)", pythagorean("Gb")),
    ("Pythagorean (Fifth chain Ab - C#)", pythagorean("Ab")),
    ("Pythagorean (Fifth chain Bb - D#)", pythagorean("Bb")),
    ("Meantone", fixed(8.798, -9.775, 2.933, 15.640, -2.932, 11.731, -7.819, 5.865, -10.752, 0.000, 13.686, -5.864)),
    ("Meantone # (-1/4)", meantone("1/4", "Bb")),
    ("Meantone b (-1/4)", meantone("1/4", "Ab")),
    ("Meantone (-1/4) (LargeThird)", meantone("1/4")),
    ("Meantone (Small third)", meantone("1/3")),
    ("Meantone (Homogeneous)", meantone("1/5")),
    # Quarter-comma fifths from Eb to B; the four sharp-side fifths share the rest.
    ("Meantone (Homogeneous third)", circle(S, {x: F(-1, 4) for x in ["D#", "A#", "F", "C", "G", "D", "A", "E"]}, rest=["B", "F#", "C#", "G#"])),
    ("Meantone (Homogeneous gradated)", graded(P, [(F(-1, 6), ["C", "G", "D", "A"]), (F(-1, 12), ["E", "B", "A#", "D#"])])),
    ("Comma - Temperament (1/7)", meantone("1/7")),
    ("Comma - Temperament (1/8)", meantone("1/8")),
    ("Comma - Temperament (1/9)", meantone("1/9")),
    ("Comma - Temperament (2/9)", meantone("2/9")),
    ("Comma - Temperament (1/10)", meantone("1/10")),
    ("Comma - Temperament (3/11)", meantone("3/11")),
    ("Pythagorei comma (3-Split)", split(P, "1/3", ["C", "G", "D"])),
    ("Pythagorei comma (4-Split)", split(P, "1/4", ["C", "G", "D", "A"])),
    ("Pythagorei comma (5-Split)", split(P, "1/5", ["C", "G", "D", "A", "E"])),
    ("Pythagorei comma (6-Split)", split(P, "1/6", ["C", "G", "D", "A", "E", "B"])),
    ("Pythagorei comma (6 & 12-Split)", graded(P, [(F(-1, 6), ["C", "G", "D", "A"]), (F(-1, 12), ["E", "B", "F#", "F"])])),
    # The syntonic comma split, the schisma left on one fifth.
    ("Syntonic comma (2-Split)", split(S, "1/2", ["C", "G"], rest=["F#"])),
    ("Syntonic comma (4-Split)", split(S, "1/4", ["G", "D", "A", "E"], rest=["C#"])),
    ("Syntonic comma (5-Split)", split(S, "1/5", ["C", "G", "D", "A", "E"], rest=["F#"])),
    # Quarter-comma naturals; the black keys added by pure fifths.
    ("Diatonic (Chromatic addition)", split(S, "1/4", ["F", "C", "G", "D", "A", "E"], rest=["G#"])),
    ("Organ of Freiberg (Silbermann-Orgel - 1985)", split(S, "1/6", ["D#", "A#", "F", "C", "G", "D", "A", "E", "B"], rest=["F#", "C#", "G#"])),
    ("Organ of Fribourg (Manderscheidt-Orgel - 1640)", meantone("1/4")),
    ("Organ of Hamburg (Schnitger-Orgel - 1993)", graded(S, [(F(-1, 5), ["D#", "A#", "F", "C", "G", "D", "A", "E"]), (F(-1, 10), ["B", "F#", "C#"])], rest=["G#"])),
    ("Organ of Maihingen (Baumeister-Orgel - 1737)", split(S, "1/6", ["F", "C", "G", "D", "A", "E", "B"], rest=["F#", "C#", "G#", "D#", "A#"])),
    ("Organ of Muri (Evangelien-Orgel)", split(S, "1/4", ["D#", "A#", "F", "C", "G", "D", "A", "E", "B"], rest=["F#", "C#", "G#"])),
    ("Organ of Niederbobritzsch (Göthel-Orgel)", split(S, "1/6", ["A#", "F", "C", "G", "D", "A", "E", "B", "F#"], rest=["C#", "G#", "D#"])),
    ("Organ of Weingarten (Gabler-Orgel - 1750)", split(S, "1/5", ["D#", "A#", "F", "C", "G", "D", "A", "E", "B", "F#"], rest=["C#", "G#"])),
    ("Organ of Weingarten (Gabler-Orgel - 1983)", graded(P, [(F(-1, 5), ["C", "G", "D", "A"]), (F(-1, 10), ["E", "B"])])),
    ("Agricola (Martin - 1539 - 1543 - 1545)", pythagorean("Gb")),
    ("Ammerbach (1571)", split(S, "1/4", ["A#", "F", "C", "G", "D", "A", "E", "B"], rest=["G#", "D#"])),
    ("Ammerbach (1583 - Interpretation 1)", split(S, "1/5", ["C", "G", "D", "A", "E", "B", "F", "A#"], rest=["F#", "C#", "G#", "D#"])),
    ("Ammerbach (1583 - Interpretation 2)", split(S, "1/6", ["C", "G", "D", "A", "E", "F", "A#"], rest=["G#", "D#"])),
    ("Bach (Billeter - Well-Tempered)", graded(P, [(F(-1, 6), ["F", "C", "G", "D", "B"]), (F(-1, 12), ["A", "E"])])),
    ("Bach (Kelletats - 1966)", split(P, "1/6", ["C", "G", "D", "A", "E", "F#"])),
    ("Bach (Kellner - Well-Tempered)", split(P, "1/5", ["C", "G", "D", "A", "E"])),
    ("Bach (Kellner - 1977)", split(P, "1/5", ["C", "G", "D", "A", "B"])),
    ("Bach (Klais)", graded(P, [(F(-1, 6), ["F", "C", "G", "D", "A"]), (F(-1, 12), ["B", "F#", "C#"]), (F(1, 12), ["A#"])])),
    ("Barnes (1971)", split(P, "1/6", ["F", "C", "G", "D", "E", "B"])),
    ("Barnes (1977)", split(P, "1/6", ["F", "C", "G", "D", "A", "B"])),
    ("Bendeler (Fractions)", split(P, "1/3", ["C", "D", "E"])),
    ("Bendeler III", split(P, "1/4", ["C", "G", "E", "F#"])),
    ("Bermudo (1555)", split(S, "1/4", ["D#", "A#", "F", "C", "G", "D", "A", "E"], rest=["B", "F#", "C#", "G#"])),
    ("Bossart I", split(S, "1/6", ["A#", "F", "C", "G", "D", "A", "E", "B"], rest=["F#", "C#", "G#", "D#"])),
    ("Bossart II", split(S, "1/5", ["F", "C", "G", "D", "A", "E", "B"], rest=["F#", "C#", "G#", "D#", "A#"])),
    ("Bossart III", split(P, "1/8", ["F", "C", "G", "D", "A", "E", "B", "F#"])),
    ("Bruder (1829)", split(P, "1/7", ["A#", "F", "C", "G", "D", "A", "E"])),
    ("Ganassi (1543)", meantone("1/6", "Ab")),
    ("Goebel (1967)", graded(P, [(F(-1, 4), ["C", "G", "D"]), (F(-1, 8), ["A", "E"])])),
    ("Grammateus (1518)", mean_semitones()),
    ("Kelletat (1960)", graded(P, [(F(-1, 6), ["C", "G", "D", "A"]), (F(-1, 12), ["E", "B", "F#", "C#"])])),
    ("Kelletat (1966)", split(P, "1/6", ["C", "G", "D", "A", "E", "F#"])),
    ("Kellner", split(P, "1/5", ["C", "G", "D", "A", "B"])),
    ("Kircher", ratios(["1", "135/128", "9/8", "6/5", "5/4", "4/3", "45/32", "3/2", "8/5", "5/3", "16/9", "15/8"])),
    # D-A narrowed by the syntonic comma, F#-C# by the schisma.
    ("Kirnberger I (1766)", circle(S, {"D": F(-1)}, rest=["F#"])),
    ("Kirnberger II (1771)", circle(S, {"D": F(-1, 2), "A": F(-1, 2)}, rest=["F#"])),
    ("Kirnberger II (1776)", circle(S, {"D": F(-1, 2), "A": F(-1, 2)}, rest=["C#"])),
    ("Kirnberger III (1779)", split(S, "1/4", ["C", "G", "D", "A"], rest=["F#"])),
    ("Lambert (1774)", split(P, "1/7", ["C", "G", "D", "A", "E", "B", "F#"])),
    ("Lublin (1540)", split(S, "1/5", ["A#", "F", "C", "G", "D", "A", "E", "B"], rest=["F#", "C#", "G#", "D#"])),
    ("Malcolm (Alexander - 1721)", ratios(["1", "16/15", "9/8", "6/5", "5/4", "4/3", "45/32", "3/2", "8/5", "5/3", "9/5", "15/8"])),
    ("Marpurg I", split(P, "1/4", ["G", "D", "A", "E"])),
    ("Marpurg II", split(P, "1/4", ["C", "G", "A", "E"])),
    ("Marpurg III", split(P, "1/4", ["C", "D", "A", "B"])),
    ("Marpurg IV", split(P, "1/3", ["C", "A", "F#"])),
    ("Marpurg V", split(P, "1/3", ["G", "A", "B"])),
    ("Marpurg VI", split(P, "1/6", ["C", "G", "D", "A", "E", "A#"])),
    ("Marpurg VII", split(P, "1/6", ["G", "D", "A", "E", "B", "F#"])),
    ("Marpurg VIII", split(P, "1/5", ["C", "G", "D", "E", "B"])),
    ("Marpurg IX", split(P, "1/5", ["G", "D", "A", "B", "F#"])),
    ("Marpurg X", split(P, "1/8", ["C", "G", "D", "A", "E", "B", "F#", "C#"])),
    ("Marpurg XI", split(P, "1/7", ["C", "G", "D", "A", "E", "B", "F"])),
    ("Marpurg XII", graded(P, [(F(-1, 6), ["F", "C", "G", "D"]), (F(-1, 12), ["A", "E", "B", "A#"])])),
    ("Meister", split(P, "1/5", ["F", "C", "G", "D", "A"])),
    ("Mersenne (Fractions)", ratios(["1", "25/24", "9/8", "6/5", "5/4", "4/3", "45/32", "3/2", "25/16", "5/3", "9/5", "15/8"])),
    ("Mersenne (Marin - 1636)", ratios(["1", "16/15", "9/8", "6/5", "5/4", "4/3", "45/32", "3/2", "25/16", "5/3", "16/9", "15/8"])),
    ("Neidhardt (1724 - Grosse Stadt)", graded(P, [(F(-1, 6), ["C", "G", "D"]), (F(-1, 12), ["A", "E", "B", "C#", "D#", "F"])])),
    ("Neidhardt (1732 - Dorf)", graded(P, [(F(-1, 6), ["C", "G", "D", "A"]), (F(-1, 12), ["E", "B", "C#", "F"])])),
    ("Neidthardt I", graded(P, [(F(-1, 6), ["C", "G", "D", "A", "E"]), (F(-1, 12), ["B", "F"])])),
    ("Neidthardt II", graded(P, [(F(-1, 6), ["G", "D", "A", "E"]), (F(-1, 12), ["C", "B", "F#", "F"])])),
    ("Neidthardt III", graded(P, [(F(-1, 6), ["C", "G", "D"]), (F(-1, 12), ["A", "E", "B", "F#", "C#", "F"])])),
    # Quarter-comma from C to C#, the flat side widened.
    ("Rameau", split(S, "1/4", ["C", "G", "D", "A", "E", "B", "F#"], rest=["C#", "G#", "D#", "A#", "F"])),
    ("Rameau (-1/4)", split(S, "1/4", ["A#", "F", "C", "G", "D", "A", "E", "B", "F#"], rest=["C#", "G#", "D#"])),
    ("Ramis de Pareia (1482)", ratios(["1", "135/128", "10/9", "32/27", "5/4", "4/3", "45/32", "3/2", "128/81", "5/3", "16/9", "15/8"])),
    ("Reinhard (Andreas - 1604)", split(S, "2/9", ["F", "C", "G", "D", "A", "E", "B", "A#"], rest=["F#", "C#", "G#", "D#"])),
    ("Rossi (-1/5)", meantone("1/5")),
    ("Rossi (-2/9)", meantone("2/9")),
    ("Salinas (-1/3)", meantone("1/3")),
    ("Schlick (Barbour)", schlick("1/4", "1/8")),
    ("Schlick (Dupont)", schlick("1/5", "1/10")),
    ("Schlick (Lange)", schlick("2/9", "1/9")),
    ("Schlick (Ratte)", schlick("1/4", "1/6")),
    ("Schlick (Schugk)", schlick("1/5", "1/6")),
    ("Schlick (Tessmer)", schlick("1/6", "1/12")),
    ("Schlick (Vogel)", schlick("2/9", "1/6")),
    ("Schneegass I (1590)", meantone("1/3", "Bb")),
    ("Schneegass II (1590)", meantone("2/7", "Bb")),
    ("Schneegass III (1590)", meantone("2/7", "Ab")),
    ("Silbermann (-1/6)", meantone("1/6")),
    ("Silbermann (1/6)", chain(P, F(-1, 6), "Eb")),
    ("Sorge", graded(P, [(F(-1, 6), ["C", "G", "D", "A"]), (F(-1, 12), ["E", "B", "F", "A#"])])),
    # D-A, A-E and E-B narrowed by a third of the syntonic comma: C-E pure.
    ("Stanhope (1801)", split(S, "1/3", ["D", "A", "E"], rest=["F#"])),
    ("Trost (Johann Caspar - 1677)", split(S, "1/4", ["C", "G", "D", "A", "E", "F", "A#"], rest=["B", "F#", "C#", "G#", "D#"])),
    ("Valotti (1754)", fixed(5.865, 0.000, 1.955, 3.910, -1.955, 7.820, -1.955, 3.910, 1.955, 0.000, 5.865, -3.910)),
    ("Van Zwolle", pythagorean("Gb")),
    ("Veroli (Ordinaire)", graded(S, [(F(-1, 4), ["F", "C", "G", "D", "A", "E"]), (F(-1, 8), ["B", "F#"])], rest=["C#", "G#", "D#", "A#"])),
    ("Werckmeister I", split(P, "1/4", ["C", "G", "D", "B"])),
    ("Werckmeister II", graded(P, [(F(-1, 3), ["C", "D", "E", "F#", "A#"]), (F(1, 3), ["G#", "D#"])])),
    ("Werckmeister III", fixed(0.000, -3.910, 3.910, 0.000, -3.910, 3.910, 0.000, 1.955, -7.820, 0.000, 1.955, -1.955)),
    # The "septenarius": string lengths on a monochord of 196 parts.
    ("Werckmeister IV", string_lengths(["196", "186", "176", "165", "156", "147", "139", "131", "124", "117", "110", "104"])),
    ("Wiegleb", split(P, "1/6", ["A#", "F", "C", "G", "D", "A"])),
    ("Wiegleb (1790)", split(P, "1/6", ["D#", "A#", "F", "C", "G", "D"])),
    ("Young I", graded(S, [(F(-3, 16), ["C", "G", "D", "A"]), (F(-1, 8), ["E", "B"])], rest=["F#", "C#", "G#", "D#", "A#", "F"])),
    ("Young II", split(P, "1/6", ["C", "G", "D", "A", "E", "B"])),
    ("Zarlino (-2/7)", meantone("2/7")),
]

# The fixed rows whose definition is known must agree with it.
CHECKS = {
    "Pythagorean": pythagorean("Eb"),
    "Valotti (1754)": split(P, "1/6", ["F", "C", "G", "D", "A", "E"]),
    "Werckmeister III": graded(P, [(F(-1, 4), ["D", "A", "F#", "C#", "F"]), (F(1, 4), ["G#"])]),
}


def formatted(value):
    text = f"{value:.3f}"
    return "0.000" if text == "-0.000" else text


def main():
    rows = dict(TEMPERAMENTS)
    assert len(rows) == len(TEMPERAMENTS), "duplicate name"
    for name, expected in CHECKS.items():
        for given, computed in zip(rows[name], expected):
            assert abs(given - computed) < 0.0015, (name, given, computed)
    lines = []
    for name, offsets in TEMPERAMENTS:
        assert len(offsets) == 12 and "," not in name
        assert formatted(offsets[NOTES.index("A")]) == "0.000", name
        lines.append(",".join([name] + [formatted(v) for v in offsets]) + "\r\n")
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "resources" / "temperaments.csv"
    output.write_bytes("".join(lines).encode("utf-8"))
    print(f"{output}: {len(lines)} temperaments")


if __name__ == "__main__":
    main()
