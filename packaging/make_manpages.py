#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the manual pages orvedit(1), orvedit-cli(1) and zsksim(1), gzip -9n, from
one source: the programs' own --help (usage, commands and options, run from the
build) and the short texts below. English pages for all three; a German page where
the texts exist in German (the editor's, and the command-line tool's, whose --help
follows the language of its settings file).

    make_manpages.py BIN_DIR VERSION OUT_DIR
writes OUT_DIR/man1/<program>.1.gz and OUT_DIR/de/man1/<program>.1.gz.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_changelog import write_gz  # noqa: E402

FILES_EN = (
    "The settings file orvedit.ini and the folders project, tmp and fonts lie in the "
    "program folder when it can be written, otherwise the settings file is "
    "$XDG_CONFIG_HOME/orvedit/orvedit.ini (~/.config), the working folder tmp is "
    "$XDG_CACHE_HOME/orvedit (~/.cache) and the rest is in $XDG_DATA_HOME/orvedit "
    "(~/.local/share). The flash templates (flash1.dat, flash2.dat, flash2V.dat, "
    "stat_*.dat) are looked for in ~/.local/share/orvedit/templates/, then in "
    "/etc/orvedit/templates/, then in /usr/lib/orvedit/, which holds stand-ins; a flash "
    "file built from a stand-in is only fit for the simulator zsksim.")
FILES_DE = (
    "Die Einstellungsdatei orvedit.ini und die Ordner project, tmp und fonts liegen im "
    "Programmordner, wenn er beschreibbar ist, sonst liegt die Einstellungsdatei in "
    "$XDG_CONFIG_HOME/orvedit/orvedit.ini (~/.config), der Arbeitsordner tmp in "
    "$XDG_CACHE_HOME/orvedit (~/.cache) und der Rest in $XDG_DATA_HOME/orvedit "
    "(~/.local/share). Die Flash-Vorlagen (flash1.dat, flash2.dat, flash2V.dat, "
    "stat_*.dat) werden zuerst in ~/.local/share/orvedit/templates/, dann in "
    "/etc/orvedit/templates/ und zuletzt in /usr/lib/orvedit/ gesucht, wo Platzhalter "
    "liegen; eine Flash-Datei aus Platzhaltern ist nur für den Simulator zsksim geeignet.")
EXIT_EN = "0 success, 1 the command ran and failed, 2 wrong usage (unknown option, missing or extra arguments)."
EXIT_DE = ("0 erledigt, 1 der Befehl lief und ist fehlgeschlagen, 2 falscher Aufruf (unbekannte Option, "
           "fehlende oder überzählige Argumente).")
# Programs whose --help speaks the language of the settings file (and the language
# library beside the program) rather than the locale's.
LOCALIZED_HELP = {"orvedit-cli"}

PAGES = {
    "orvedit": {
        "en": {
            "name": "editor for the content of ORV dot-matrix floor indicators",
            "synopsis": "orvedit [/NOSPLASH] [PROJECT.orv]\n.br\norvedit --help | --version",
            "description": (
                "The Kelvra ORV-Editor designs floor texts, arrows, logos, bitmaps and the "
                "messages of special states for ORV elevator floor indicators, previews them "
                "on a simulated LED matrix, generates the display's flash file (*.lfs) and "
                "sends it through the elevator controller (ZSK) to the display. "
                "/NOSPLASH (any case) starts without the splash window; a project file named "
                "on the command line is opened."),
            "files": FILES_EN,
            "see": "orvedit-cli(1), zsksim(1)",
        },
        "de": {
            "name": "Editor für die Inhalte der ORV-Etagenanzeigen",
            "synopsis": "orvedit [/NOSPLASH] [PROJEKT.orv]\n.br\norvedit --help | --version",
            "description": (
                "Der Kelvra ORV-Editor gestaltet Etagentexte, Pfeile, Logos, Bitmaps und die "
                "Meldungen der Sonderzustände für ORV-Etagenanzeigen, zeigt sie auf einer "
                "simulierten LED-Matrix, erzeugt die Flash-Datei der Anzeige (*.lfs) und "
                "überträgt sie über die Aufzugsteuerung (ZSK) zur Anzeige. "
                "/NOSPLASH (beliebige Schreibweise) startet ohne Startbild; eine auf der "
                "Befehlszeile genannte Projektdatei wird geöffnet."),
            "files": FILES_DE,
            "see": "orvedit-cli(1), zsksim(1)",
            "options": (
                ".TP\n.B \\-h, \\-\\-help\nZeigt die Hilfe und endet.\n"
                ".TP\n.B \\-v, \\-\\-version\nZeigt die Version und endet.\n"),
        },
    },
    "orvedit-cli": {
        "en": {
            "name": "command-line tool of the ORV-Editor",
            "synopsis": "orvedit-cli COMMAND [OPTIONS] [FILE]",
            "description": (
                "Makes, converts, renders and simulates projects, imports and exports their "
                "bitmaps, generates flash files, checks them and sends them to the elevator "
                "controller, without a display. Its messages follow the language of the "
                "settings file (\"Language\": AUTO follows the locale) as the editor does. "
                "send refuses a flash file built from stand-in templates unless "
                "--allow-stand-in is given."),
            "files": FILES_EN,
            "exit": EXIT_EN,
            "see": "orvedit(1), zsksim(1)",
        },
        "de": {
            "name": "Befehlszeilenprogramm des ORV-Editors",
            "synopsis": "orvedit-cli BEFEHL [OPTIONEN] [DATEI]",
            "description": (
                "Legt Projekte an, bringt sie ins aktuelle Format, zeichnet und simuliert sie, "
                "importiert und exportiert ihre Bitmaps, erzeugt Flash-Dateien, prüft sie und "
                "überträgt sie zur Aufzugsteuerung (ZSK), ohne Bildschirm. Seine Meldungen folgen "
                "wie beim Editor der Sprache der Einstellungsdatei (\"Language\": AUTO folgt der "
                "Spracheinstellung des Systems). send lehnt eine Flash-Datei aus Platzhalter-Vorlagen "
                "ab, außer mit --allow-stand-in."),
            "files": FILES_DE,
            "exit": EXIT_DE,
            "see": "orvedit(1), zsksim(1)",
        },
    },
    "zsksim": {
        "en": {
            "name": "simulator of the elevator controller (ZSK) for the ORV-Editor",
            "synopsis": "zsksim [OPTIONS]",
            "description": (
                "Plays the elevator controller on a pseudo-terminal or a serial device: "
                "receives flash files by YMODEM and answers the update job, for tests, "
                "demonstrations and practice. It takes no arguments besides its options."),
            "exit": EXIT_EN,
            "see": "orvedit(1), orvedit-cli(1)",
        },
    },
}

HEADINGS = {
    "en": ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXIT STATUS", "SEE ALSO"),
    "de": ("BEZEICHNUNG", "ÜBERSICHT", "BESCHREIBUNG", "OPTIONEN", "DATEIEN", "RÜCKGABEWERT", "SIEHE AUCH"),
}


def roff(text):
    out = text.replace("\\", "\\\\").replace("-", "\\-")
    return "\n".join(("\\&" + l if l.startswith((".", "'")) else l) for l in out.split("\n"))


def run_help(bin_dir, program, lang):
    """The program's --help in LANG, whatever the build machine's locale and settings."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8", LANG="C.UTF-8")
    env.pop("LANGUAGE", None)
    if program not in LOCALIZED_HELP:
        return subprocess.run([os.path.join(bin_dir, program), "--help"], check=True, capture_output=True,
                              text=True, env=env, timeout=60).stdout
    # A program folder of its own: the program, its language library and a settings
    # file naming the language (the build's folder may hold a settings file of its own).
    library = os.path.join(bin_dir, "orvedit.eng")
    if not os.path.isfile(library):
        sys.exit(f"make_manpages.py: {library} is missing; {program} would not speak English")
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy2(os.path.join(bin_dir, program), folder)
        shutil.copy2(library, folder)
        with open(os.path.join(folder, "orvedit.ini"), "w", encoding="ascii", newline="") as ini:
            ini.write(f"[Settings]\r\nLanguage={lang.upper()}\r\n")
        return subprocess.run([os.path.join(folder, program), "--help"], check=True, capture_output=True,
                              text=True, env=env, timeout=60).stdout


def help_options(bin_dir, program, lang):
    """The options and commands of the program's --help, as indented paragraphs."""
    text = run_help(bin_dir, program, lang)
    lines = text.splitlines()
    # Everything after the "Usage:" line: the description's command list and the options.
    body = [l for l in lines[1:]]
    return ".nf\n" + roff("\n".join(body).strip("\n")) + "\n.fi\n"


def page(program, lang, texts, version, options):
    h = HEADINGS[lang]
    # The date of the build's commit, from the version ("1.8.2+git20261213...").
    m = re.search(r"\+git(\d{4})(\d{2})(\d{2})\.", version)
    date = f"{m.group(1)}-{m.group(2)}-{m.group(3)}" if m else ""
    parts = [f'.TH {program.upper()} 1 "{date}" "orvedit {version}" "Kelvra ORV-Editor"',
             f".SH {h[0]}", f"{roff(program)} \\- {roff(texts['name'])}",
             f".SH {h[1]}", roff(texts["synopsis"]).replace("\\&.br", ".br"),
             f".SH {h[2]}", roff(texts["description"]),
             f".SH {h[3]}", texts.get("options", options).rstrip("\n")]
    if "files" in texts:
        parts += [f".SH {h[4]}", roff(texts["files"])]
    if "exit" in texts:
        parts += [f".SH {h[5]}", roff(texts["exit"])]
    parts += [f".SH {h[6]}", roff(texts["see"])]
    return "\n".join(parts) + "\n"


def main():
    bin_dir, version, out = sys.argv[1:4]
    for program, langs in PAGES.items():
        for lang, texts in langs.items():
            options = texts.get("options") or help_options(bin_dir, program, lang)
            folder = os.path.join(out, "man1") if lang == "en" else os.path.join(out, lang, "man1")
            write_gz(os.path.join(folder, program + ".1.gz"), page(program, lang, texts, version, options))
    return 0


if __name__ == "__main__":
    sys.exit(main())
