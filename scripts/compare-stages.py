#!/usr/bin/env python3
"""Compares the stages that two sets of seeded bot games reached (for example the balls moved by
the swept stepper against Box2D's world): both means, standard deviations and medians, Welch's
t-test, the Mann-Whitney U test and the two-sample Kolmogorov-Smirnov test.

    kubrelo --headless --scene MainScene --physics swept --bot-games 250 --seed 11000 \\
            --frames 7000000 --data-dir /tmp/a --log swept-11000.log
    scripts/compare-stages.py --a swept-*.log --b box2d-*.log

Each log is read for its "bot: game N over at stage S" lines. Standard library only: the
distributions' tails are computed here (the t distribution through the regularised incomplete
beta function, the U statistic's normal approximation with the tie correction, and the
Kolmogorov distribution's series).
"""
import argparse
import math
import re
import sys

GAME_OVER = re.compile(r"bot: game \d+ over at stage (\d+)")


def stages(paths):
    out = []
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            out += [int(m.group(1)) for m in map(GAME_OVER.search, f) if m]
    return out


def mean(xs):
    return sum(xs) / len(xs)


def variance(xs):
    m = mean(xs)
    return sum((x - m) ** 2 for x in xs) / (len(xs) - 1)


def median(xs):
    s = sorted(xs)
    n = len(s)
    return s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2


def betacf(a, b, x):
    """The continued fraction of the incomplete beta function (Lentz's method)."""
    tiny = 1e-300
    c, d = 1.0, 1.0 - (a + b) * x / (a + 1)
    d = 1 / (d if abs(d) > tiny else tiny)
    h = d
    for m in range(1, 500):
        for num in (m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m)),
                    -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))):
            d = 1 + num * d
            d = 1 / (d if abs(d) > tiny else tiny)
            c = 1 + num / c
            c = c if abs(c) > tiny else tiny
            h *= d * c
        if abs(d * c - 1) < 1e-15:
            break
    return h


def betainc(a, b, x):
    """The regularised incomplete beta function I_x(a, b)."""
    if x <= 0:
        return 0.0
    if x >= 1:
        return 1.0
    front = math.exp(math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b) + a * math.log(x) + b * math.log(1 - x))
    if x < (a + 1) / (a + b + 2):
        return front * betacf(a, b, x) / a
    return 1 - front * betacf(b, a, 1 - x) / b


def welch(a, b):
    va, vb = variance(a) / len(a), variance(b) / len(b)
    t = (mean(a) - mean(b)) / math.sqrt(va + vb)
    df = (va + vb) ** 2 / (va ** 2 / (len(a) - 1) + vb ** 2 / (len(b) - 1))
    p = betainc(df / 2, 0.5, df / (df + t * t))  # two-sided
    return t, df, p


def mann_whitney(a, b):
    values = sorted([(x, 0) for x in a] + [(x, 1) for x in b])
    ranks, ties, i = [0.0] * len(values), 0.0, 0
    while i < len(values):
        j = i
        while j + 1 < len(values) and values[j + 1][0] == values[i][0]:
            j += 1
        for k in range(i, j + 1):
            ranks[k] = (i + j) / 2 + 1
        t = j - i + 1
        ties += t ** 3 - t
        i = j + 1
    n1, n2 = len(a), len(b)
    r1 = sum(r for r, (_, group) in zip(ranks, values) if group == 0)
    u = r1 - n1 * (n1 + 1) / 2
    n = n1 + n2
    sd = math.sqrt(n1 * n2 / 12 * ((n + 1) - ties / (n * (n - 1))))
    z = (u - n1 * n2 / 2) / sd
    return u, z, math.erfc(abs(z) / math.sqrt(2))


def kolmogorov_smirnov(a, b):
    sa, sb = sorted(a), sorted(b)
    i = j = 0
    d = 0.0
    while i < len(sa) and j < len(sb):
        x = min(sa[i], sb[j])
        while i < len(sa) and sa[i] == x:
            i += 1
        while j < len(sb) and sb[j] == x:
            j += 1
        d = max(d, abs(i / len(sa) - j / len(sb)))
    ne = len(sa) * len(sb) / (len(sa) + len(sb))
    lam = (math.sqrt(ne) + 0.12 + 0.11 / math.sqrt(ne)) * d
    p = 2 * sum((-1) ** (k - 1) * math.exp(-2 * k * k * lam * lam) for k in range(1, 101))
    return d, min(max(p, 0.0), 1.0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--a", nargs="+", required=True, help="the logs of the first set")
    parser.add_argument("--b", nargs="+", required=True, help="the logs of the second set")
    parser.add_argument("--names", nargs=2, default=["a", "b"], help="what to call the two sets")
    args = parser.parse_args()
    a, b = stages(args.a), stages(args.b)
    if len(a) < 2 or len(b) < 2:
        sys.exit("compare-stages: each set needs at least two finished games")
    for name, xs in zip(args.names, (a, b)):
        print(f"{name}: {len(xs)} games, mean stage {mean(xs):.2f}, sd {math.sqrt(variance(xs)):.2f}, "
              f"median {median(xs):g}, range {min(xs)}-{max(xs)}")
    t, df, p = welch(a, b)
    print(f"Welch t = {t:.3f} (df {df:.0f}), p = {p:.3f}")
    u, z, p = mann_whitney(a, b)
    print(f"Mann-Whitney U = {u:.0f} (z {z:.3f}), p = {p:.3f}")
    d, p = kolmogorov_smirnov(a, b)
    print(f"Kolmogorov-Smirnov D = {d:.3f}, p = {p:.3f}")


if __name__ == "__main__":
    main()
