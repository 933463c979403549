#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A night's backup of the class record, for the school server's root crontab, e.g.
#   30 2 * * * sh /usr/share/doc/velmora/examples/velmora-backup.sh
# It keeps 30 days of copies in /var/backups/velmora (mode 0700: the copies hold the pupils'
# names). Restore one with:
#   runuser -u postgres -- pg_restore -d velmora --clean --if-exists FILE
set -eu
folder=/var/backups/velmora
umask 077
mkdir -p "$folder"
day=$(date +%Y-%m-%d)
runuser -u postgres -- pg_dump --format=custom velmora >"$folder/velmora-$day.dump.part"
mv "$folder/velmora-$day.dump.part" "$folder/velmora-$day.dump"
find "$folder" -name 'velmora-*.dump' -mtime +30 -delete
