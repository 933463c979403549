# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts Orca for one test's session alone.

    own_orca.py [ORCA OPTIONS...]

Orca looks for other Orcas by name among all the user's processes on the
machine, not the session's: with --replace it kills every one of them, and
without it it refuses to start beside one. Tests that run at the same time (or
beside a user's own Orca) would kill each other's reader in the middle of a
lesson. Started here, Orca neither looks for other Orcas nor goes by a name they
look for; everything else is Orca's own start.
"""
import sys
import types

ORCA = "/usr/bin/orca"
# Orca's launcher read as a module of its own name, so that its start does not run
# on import and its functions can be replaced before main() runs.
launcher = types.ModuleType("orca_launcher")
launcher.__file__ = ORCA
with open(ORCA, encoding="utf-8") as source:
    exec(compile(source.read(), ORCA, "exec"), launcher.__dict__)
for needed in ("main", "otherOrcas", "setProcessName"):
    if not hasattr(launcher, needed):
        sys.exit("own_orca.py: %s has no %s(); this Orca starts differently" % (ORCA, needed))
launcher.otherOrcas = lambda: []


def keep_name(name):
    # The process keeps its own name (python3), which other Orcas do not look for.
    sys.argv[0] = name
    return True


launcher.setProcessName = keep_name
sys.argv = ["orca"] + sys.argv[1:]
sys.exit(launcher.main())
