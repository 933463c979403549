# SPDX-License-Identifier: GPL-3.0-or-later
"""The right digits of an exercise, as the AT-SPI pupils type them."""


def keys_for(dividend, divisor):
    """The right digits of dividend / divisor in the order the lesson asks them:
    each quotient digit, then its product and its difference, units first."""
    text = str(dividend)
    taken = len(str(divisor))
    group = int(text[:taken])
    keys = []
    if group < divisor:
        keys.append(0)
        group = int(text[:taken + 1])
        taken += 1
    while True:
        digit = group // divisor
        keys.append(digit)
        if digit:
            product = digit * divisor
            keys += [int(c) for c in reversed(str(product))]
            group -= product
            keys += [int(c) for c in reversed(str(group))]
        if taken == len(text):
            return keys
        group = group * 10 + int(text[taken])
        taken += 1
