# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in the build folder makes velmora_<version>_<arch>.deb.
# The package carries Debian's copyright file (the source package's, debian/copyright) and a
# changelog in place of LICENSE, whose text Debian already ships in
# /usr/share/common-licenses/GPL-3. The source package in debian/ splits the same installation
# into velmora, velmora-teacher and velmora-school-db; this one holds it all.
set(debian_doc ${CMAKE_INSTALL_DATADIR}/doc/velmora)
set(debian_changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
add_custom_command(OUTPUT ${debian_changelog}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/changelog ${debian_changelog}
    COMMAND ${GZIP} -9nf ${debian_changelog}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
    VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${debian_changelog}.gz)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${debian_changelog}.gz
        DESTINATION ${debian_doc} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora team")
set(CPACK_PACKAGE_CONTACT "The Velmora team <velmora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tutor of long division for primary-school pupils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME} debian)
set(CPACK_DEBIAN_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://velmora.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The board's texts are laid out for DejaVu Sans Condensed, which Debian ships in
# fonts-dejavu-extra (it brings fonts-dejavu-core along). libsndfile and ALSA are opened at the first
# cue, not linked (feedback/AudioLibraries), so the computed list cannot see them: they are
# named here, at the versions Debian's symbols files give for the functions looked up there.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-extra, libsndfile1 (>= 1.0.20), libasound2 (>= 1.0.16)")
# The class record, off until a teacher turns it on, reaches its stores through Qt SQL's
# drivers, which are plugins: SQLite for the machine's own file and the outbox, PostgreSQL
# for a school's server.
# The tutor's own voice (velmora-voice.so, loaded only when chosen) speaks through Qt
# TextToSpeech's speech-dispatcher plugin with espeak-ng's Greek voice.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-speech-speechd-plugin, speech-dispatcher, espeak-ng")
# CPack puts the summary above this and indents every line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Velmora teaches long division in the Greek written layout: the dividend on
the left, the divisor behind a vertical bar, the quotient under the divisor,
and every partial product and difference under the dividend. The pupil
types the numbers or asks for random ones; the tutor walks through the
division one quotient digit at a time and asks for every digit on the
numeric keypad, units first. Every text the pupil sees is Greek.

By default nothing is stored. A teacher may turn on a class record: then
the tutor keeps, for each exercise a pupil begins, the pupil's name and
class, every digit typed and every Back and Help, in a SQLite file of the
machine's account or on the school's PostgreSQL server, for the teacher to
read with velmora-teacher, which this package holds too, with the school
server's tables and roles (/usr/share/velmora/school-db.sql).

Το Velmora μαθαίνει στους μαθητές του Δημοτικού την κάθετη διαίρεση όπως
γράφεται στο σχολείο, βήμα βήμα: ο μαθητής γράφει κάθε ψηφίο του πηλίκου,
των γινομένων και των διαφορών στο αριθμητικό πληκτρολόγιο, πρώτα τις
μονάδες, και ένα λάθος ψηφίο φαίνεται, εξηγείται και παίρνεται πίσω.
Αν ο δάσκαλος ανοίξει το αρχείο της τάξης, κρατιούνται το όνομα του
μαθητή, η τάξη του και κάθε ψηφίο κάθε άσκησης.")
include(CPack)
