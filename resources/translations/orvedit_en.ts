<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>AppStartup</name>
    <message>
        <source>Die Einstellungen können nicht gespeichert werden: %1</source>
        <translation>The settings cannot be saved: %1</translation>
    </message>
</context>
<context>
    <name>AtomicFile</name>
    <message>
        <source>keine gewöhnliche Datei</source>
        <translation>not a regular file</translation>
    </message>
</context>
<context>
    <name>BitmapAssignment</name>
    <message>
        <source>Pfeil Abwärts</source>
        <translation>Arrow down</translation>
    </message>
    <message>
        <source>Pfeil Aufwärts</source>
        <translation>Arrow up</translation>
    </message>
    <message>
        <source>Pfeil Abwärts (</source>
        <translation>Arrow down (</translation>
    </message>
    <message>
        <source>Pfeil Aufwärts (</source>
        <translation>Arrow up (</translation>
    </message>
    <message>
        <source>Etagen-Bitmap (Etage=</source>
        <translation>Floor bitmap (floor=</translation>
    </message>
    <message>
        <source>Etagenbitmap (Etage=</source>
        <translation>Floor bitmap (floor=</translation>
    </message>
    <message>
        <source>Sonderzeichen-Bitmap </source>
        <translation>Special-state bitmap </translation>
    </message>
    <message>
        <source>Sonderzeichen-Bitmap (</source>
        <translation>Special-state bitmap (</translation>
    </message>
</context>
<context>
    <name>BitmapEditor</name>
    <message>
        <source>Auswahl beenden</source>
        <translation>End selection</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Auswahl verschieben</source>
        <translation>Move selection</translation>
    </message>
    <message>
        <source>Zeichnen</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>Invertieren</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Horizontale Drehung</source>
        <translation>Flip horizontally</translation>
    </message>
    <message>
        <source>Vertikale Drehung</source>
        <translation>Flip vertically</translation>
    </message>
    <message>
        <source>Einfügen</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Neu laden</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Bild importieren</source>
        <translation>Import picture</translation>
    </message>
    <message>
        <source>Zeichen</source>
        <translation>Character</translation>
    </message>
</context>
<context>
    <name>Bz2Blocks</name>
    <message>
        <source>interner Fehler: Blockgröße %1</source>
        <translation>internal error: block size %1</translation>
    </message>
    <message>
        <source>interner Fehler: unerwarteter bzip2-Block</source>
        <translation>internal error: unexpected bzip2 block</translation>
    </message>
    <message>
        <source>interner Fehler: das Ende des bzip2-Blocks ist nicht eindeutig</source>
        <translation>internal error: the end of the bzip2 block is ambiguous</translation>
    </message>
</context>
<context>
    <name>Bz2Stream</name>
    <message>
        <source>keine bzip2-komprimierte Datei</source>
        <translation>not a bzip2-compressed file</translation>
    </message>
    <message>
        <source>die bzip2-Daten sind beschädigt (erkannt bei Byte %1 der Datei)</source>
        <translation>the bzip2 data are damaged (detected at byte %1 of the file)</translation>
    </message>
    <message>
        <source>die Datei ist leer</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>die bzip2-Daten sind bei Byte %1 abgeschnitten</source>
        <translation>the bzip2 data are cut off at byte %1</translation>
    </message>
    <message>
        <source>zu wenig Arbeitsspeicher für bzip2</source>
        <translation>not enough memory for bzip2</translation>
    </message>
    <message>
        <source>Ein-/Ausgabefehler</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>interner bzip2-Fehler %1</source>
        <translation>internal bzip2 error %1</translation>
    </message>
</context>
<context>
    <name>FontEmbedding</name>
    <message>
        <source>Font-Datei %1 nicht eingebettet: %2</source>
        <translation>Font file %1 not embedded: %2</translation>
    </message>
    <message>
        <source>Font-Datei %1 nicht eingebettet: größer als %2 Bytes</source>
        <translation>Font file %1 not embedded: larger than %2 bytes</translation>
    </message>
    <message>
        <source>Font-Datei %1 nicht eingebettet: alle Fonts eines Projekts zusammen dürfen höchstens %2 Bytes groß sein</source>
        <translation>Font file %1 not embedded: all fonts of a project together may take at most %2 bytes</translation>
    </message>
    <message>
        <source>Anzahl %1 außerhalb von 0..%2</source>
        <translation>count %1 outside 0..%2</translation>
    </message>
    <message>
        <source>Datei %1: Größe %2 ungültig</source>
        <translation>file %1: invalid size %2</translation>
    </message>
    <message>
        <source>Datei %1: Größe %2 statt %3</source>
        <translation>file %1: size %2 instead of %3</translation>
    </message>
    <message>
        <source>zusammen %1 Bytes, mehr als %2</source>
        <translation>%1 bytes together, more than %2</translation>
    </message>
    <message>
        <source>zu kurz für eine Schrift</source>
        <translation>too short for a font</translation>
    </message>
    <message>
        <source>keine TrueType- oder OpenType-Schrift</source>
        <translation>not a TrueType or OpenType font</translation>
    </message>
    <message>
        <source>das Tabellenverzeichnis ist unvollständig</source>
        <translation>the table directory is incomplete</translation>
    </message>
    <message>
        <source>Tabelle %1 liegt außerhalb der Datei</source>
        <translation>table %1 lies outside the file</translation>
    </message>
    <message>
        <source>keine lesbare Namenstabelle</source>
        <translation>no readable name table</translation>
    </message>
    <message>
        <source>Datei %1 (%2): %3</source>
        <translation>file %1 (%2): %3</translation>
    </message>
    <message>
        <source>Eingebettete Fonts werden nicht verwendet: %1</source>
        <translation>Embedded fonts are not used: %1</translation>
    </message>
    <message>
        <source>Der Ordner %1 kann nicht angelegt werden</source>
        <translation>The folder %1 cannot be created</translation>
    </message>
</context>
<context>
    <name>ImageFile</name>
    <message>
        <source>das Bild ist zu groß (%1 x %2 Pixel; höchstens %3 je Seite und %4 insgesamt)</source>
        <translation>the picture is too large (%1 x %2 pixels; at most %3 a side and %4 in all)</translation>
    </message>
    <message>
        <source>keine PCX-Datei</source>
        <translation>not a PCX picture</translation>
    </message>
    <message>
        <source>der PCX-Kopf nennt keine Größe</source>
        <translation>the PCX header gives no size</translation>
    </message>
    <message>
        <source>PCX mit %1 Bit in %2 Ebenen wird nicht unterstützt</source>
        <translation>PCX with %1 bits in %2 planes is not supported</translation>
    </message>
    <message>
        <source>die PCX-Zeilenlänge %1 ist zu kurz für %2 Pixel</source>
        <translation>the PCX line length %1 is too short for %2 pixels</translation>
    </message>
    <message>
        <source>die PCX-Daten enden zu früh (%1 Bytes für %2 Zeilen)</source>
        <translation>the PCX data ends early (%1 bytes for %2 lines)</translation>
    </message>
    <message>
        <source>nicht genug Speicher für das Bild</source>
        <translation>not enough memory for the picture</translation>
    </message>
    <message>
        <source>die PCX-Daten enden zu früh (Zeile %1 von %2)</source>
        <translation>the PCX data ends early (line %1 of %2)</translation>
    </message>
    <message>
        <source>keine TGA-Datei (kein Kopf)</source>
        <translation>not a TGA picture (no header)</translation>
    </message>
    <message>
        <source>keine TGA-Datei (Typ %1)</source>
        <translation>not a TGA picture (type %1)</translation>
    </message>
    <message>
        <source>der TGA-Kopf nennt keine Größe</source>
        <translation>the TGA header gives no size</translation>
    </message>
    <message>
        <source>TGA-Typ %1 mit %2 Bit je Pixel wird nicht unterstützt</source>
        <translation>TGA type %1 with %2 bits a pixel is not supported</translation>
    </message>
    <message>
        <source>die TGA-Datei endet in ihrem Kopf</source>
        <translation>the TGA file ends in its header</translation>
    </message>
    <message>
        <source>TGA-Farbtabellen mit %1 Bit werden nicht unterstützt</source>
        <translation>TGA colour maps of %1 bits are not supported</translation>
    </message>
    <message>
        <source>die TGA-Farbtabelle endet zu früh</source>
        <translation>the TGA colour map ends early</translation>
    </message>
    <message>
        <source>die TGA-Daten enden zu früh (%1 Bytes für %2 x %3 Pixel)</source>
        <translation>the TGA data ends early (%1 bytes for %2 x %3 pixels)</translation>
    </message>
    <message>
        <source>die TGA-Daten enden zu früh (Pixel %1 von %2)</source>
        <translation>the TGA data ends early (pixel %1 of %2)</translation>
    </message>
    <message>
        <source>keine PSD-Datei</source>
        <translation>not a PSD picture</translation>
    </message>
    <message>
        <source>PSD-Version %1 wird nicht unterstützt</source>
        <translation>PSD version %1 is not supported</translation>
    </message>
    <message>
        <source>der PSD-Kopf nennt %1 Kanäle</source>
        <translation>the PSD header gives %1 channels</translation>
    </message>
    <message>
        <source>der PSD-Kopf nennt keine Größe</source>
        <translation>the PSD header gives no size</translation>
    </message>
    <message>
        <source>PSD-Farbmodus %1 mit %2 Bit wird nicht unterstützt</source>
        <translation>PSD colour mode %1 at %2 bits is not supported</translation>
    </message>
    <message>
        <source>das PSD-Bild hat %1 Kanäle, sein Farbmodus braucht %2</source>
        <translation>the PSD picture has %1 channels, its colour mode needs %2</translation>
    </message>
    <message>
        <source>die PSD-Datei endet vor ihren Bilddaten</source>
        <translation>the PSD file ends before its image data</translation>
    </message>
    <message>
        <source>PSD-Kompression %1 wird nicht unterstützt</source>
        <translation>PSD compression %1 is not supported</translation>
    </message>
    <message>
        <source>die PSD-Bilddaten enden zu früh (%1 Bytes für %2 x %3 Pixel)</source>
        <translation>the PSD image data ends early (%1 bytes for %2 x %3 pixels)</translation>
    </message>
    <message>
        <source>die PSD-Bilddaten enden zu früh (Kanal %1)</source>
        <translation>the PSD image data ends early (channel %1)</translation>
    </message>
    <message>
        <source>die PSD-Zeilentabelle endet zu früh</source>
        <translation>the PSD row table ends early</translation>
    </message>
    <message>
        <source>die PSD-Bilddaten enden zu früh (Kanal %1, Zeile %2)</source>
        <translation>the PSD image data ends early (channel %1, row %2)</translation>
    </message>
    <message>
        <source>die Datei kann nicht gelesen werden</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>diese Art der Speicherung wird nicht unterstützt</source>
        <translation>this way of storing it is not supported</translation>
    </message>
    <message>
        <source>die Datei ist beschädigt oder unvollständig</source>
        <translation>the file is damaged or incomplete</translation>
    </message>
    <message>
        <source>kann nicht als %1 gelesen werden: %2</source>
        <translation>cannot be read as %1: %2</translation>
    </message>
    <message>
        <source>Bild %1 ist unvollständig</source>
        <translation>Picture %1 is incomplete</translation>
    </message>
    <message>
        <source>kein Bild in einem bekannten Format</source>
        <translation>not a picture in a known format</translation>
    </message>
    <message>
        <source>die Datei ist größer als %1 MB</source>
        <translation>the file is larger than %1 MB</translation>
    </message>
    <message>
        <source>die Datei ist leer</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>kann nicht als PNG gelesen werden: die Datei ist beschädigt oder unvollständig</source>
        <translation>cannot be read as PNG: the file is damaged or incomplete</translation>
    </message>
    <message>
        <source>dem indizierten PSD-Bild fehlt die Farbtabelle</source>
        <translation>the indexed PSD picture has no colour table</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>: größer als %1 Bytes, keine Einstellungsdatei</source>
        <translation>: larger than %1 bytes, not a settings file</translation>
    </message>
    <message>
        <source>Ungültiger Abschnitt oder Schlüssel: [%1] %2</source>
        <translation>Invalid section or key: [%1] %2</translation>
    </message>
</context>
<context>
    <name>KernelDll</name>
    <message>
        <source>%1: die Einstellungen (%2 Baud, 8N1) werden nicht angenommen: %3</source>
        <translation>%1: the settings (%2 baud, 8N1) are not accepted: %3</translation>
    </message>
    <message>
        <source>Unbekannter Auftrag %1</source>
        <translation>Unknown job %1</translation>
    </message>
    <message>
        <source>Ungültige Port-Nummer %1.</source>
        <translation>Invalid port number %1.</translation>
    </message>
    <message>
        <source>%1 antwortet beim Öffnen nicht.</source>
        <translation>%1 does not respond when opened.</translation>
    </message>
    <message>
        <source>Ungültige ZSK-Nummer %1.</source>
        <translation>Invalid controller (ZSK) number %1.</translation>
    </message>
    <message>
        <source>Unbekannter Auftrag %1.</source>
        <translation>Unknown job %1.</translation>
    </message>
    <message>
        <source>Auftragsdaten zu lang (%1 Byte).</source>
        <translation>Job data too long (%1 bytes).</translation>
    </message>
    <message>
        <source>Ein Auftrag läuft noch.</source>
        <translation>A job is still running.</translation>
    </message>
    <message>
        <source>Fehler an %1: %2</source>
        <translation>Error on %1: %2</translation>
    </message>
    <message>
        <source>Die Gegenstelle hat die Übertragung abgebrochen.</source>
        <translation>The other end cancelled the transfer.</translation>
    </message>
    <message>
        <source>%1: Datei zu groß</source>
        <translation>%1: file too large</translation>
    </message>
    <message>
        <source>Keine Antwort der ZSK an %1 (Ankündigung %2-mal unbeantwortet).</source>
        <translation>No answer from the controller (ZSK) on %1 (announcement unanswered %2 times).</translation>
    </message>
    <message>
        <source>Die ZSK fordert die Datei nicht an.</source>
        <translation>The controller (ZSK) does not request the file.</translation>
    </message>
    <message>
        <source>Die ZSK fordert nach dem Kopfblock keine Daten an.</source>
        <translation>The controller (ZSK) requests no data after the header block.</translation>
    </message>
    <message>
        <source>Die Anfrage hat %1 statt 9 Byte.</source>
        <translation>The request has %1 bytes instead of 9.</translation>
    </message>
    <message>
        <source>Keine Antwort der ZSK an %1 (Auftrag %2-mal unbeantwortet).</source>
        <translation>No answer from the controller (ZSK) on %1 (job unanswered %2 times).</translation>
    </message>
    <message>
        <source>Die ZSK hat das Update abgelehnt.</source>
        <translation>The controller (ZSK) refused the update.</translation>
    </message>
    <message>
        <source>Die ZSK hat das Update abgelehnt: %1</source>
        <translation>The controller (ZSK) refused the update: %1</translation>
    </message>
    <message>
        <source>Gerät %1 nicht gefunden.</source>
        <translation>Device %1 not found.</translation>
    </message>
    <message>
        <source>Keine Berechtigung für %1: der Benutzer muss Mitglied der Gruppe »%2« sein, der das Gerät gehört (z. B. sudo usermod -aG %2 $USER, danach neu anmelden).</source>
        <translation>No permission for %1: the user must be a member of the group &quot;%2&quot; that owns the device (e.g. sudo usermod -aG %2 $USER, then log in again).</translation>
    </message>
    <message>
        <source>Keine Berechtigung für %1 (%2 %3 %4): die Rechte des Geräts müssen geändert werden, z. B. mit einer udev-Regel, die es einer Gruppe des Benutzers mit Lese- und Schreibrecht gibt (GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot;).</source>
        <translation>No permission for %1 (%2 %3 %4): the device&apos;s permissions must be changed, e.g. by a udev rule that gives a group of the user read and write access (GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot;).</translation>
    </message>
    <message>
        <source>%1 wird von einem anderen Programm benutzt (%2).</source>
        <translation>%1 is in use by another program (%2).</translation>
    </message>
    <message>
        <source>%1 lässt sich nicht öffnen: %2</source>
        <translation>%1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>Fehler an %1: die Leitung wurde geschlossen.</source>
        <translation>Error on %1: the line was closed.</translation>
    </message>
    <message>
        <source>%1: Verbindung abgelehnt (kein Dienst an Port %2 von %3).</source>
        <translation>%1: connection refused (no service at port %2 of %3).</translation>
    </message>
    <message>
        <source>%1: Rechner %2 nicht gefunden.</source>
        <translation>%1: host %2 not found.</translation>
    </message>
    <message>
        <source>%1: keine Verbindung zu %2 nach %3 Sekunden.</source>
        <translation>%1: no connection to %2 after %3 seconds.</translation>
    </message>
    <message>
        <source>%1: keine Verbindung zu %2: %3</source>
        <translation>%1: no connection to %2: %3</translation>
    </message>
    <message>
        <source>%1: der Server nimmt die COM-PORT-Option (RFC 2217) nicht an.</source>
        <translation>%1: the server does not take the COM-PORT option (RFC 2217).</translation>
    </message>
    <message>
        <source>%1: die Verbindung wurde geschlossen.</source>
        <translation>%1: the connection was closed.</translation>
    </message>
    <message>
        <source>%1: keine Antwort auf die Telnet-Aushandlung (RFC 2217) nach %2 Sekunden.</source>
        <translation>%1: no answer to the Telnet negotiation (RFC 2217) after %2 seconds.</translation>
    </message>
    <message>
        <source>%1: der Server stellt %2 statt %3 Baud ein.</source>
        <translation>%1: the server sets %2 instead of %3 baud.</translation>
    </message>
    <message>
        <source>%1: keine Netzwerkadresse der Form %2://RECHNER:PORT.</source>
        <translation>%1: not a network address of the form %2://HOST:PORT.</translation>
    </message>
    <message>
        <source>%1: der Port fehlt oder liegt nicht zwischen 1 und 65535.</source>
        <translation>%1: the port is missing or not between 1 and 65535.</translation>
    </message>
    <message>
        <source>%1: Block %2 nach %3 Versuchen nicht bestätigt.</source>
        <translation>%1: block %2 not acknowledged after %3 attempts.</translation>
    </message>
    <message>
        <source>%1: das Dateiende wurde nicht bestätigt.</source>
        <translation>%1: the end of the file was not acknowledged.</translation>
    </message>
    <message>
        <source>Keine Rückmeldung der ZSK an %1 seit %2 Sekunden.</source>
        <translation>No response from the controller (ZSK) at %1 for %2 seconds.</translation>
    </message>
</context>
<context>
    <name>KeyboardAccess</name>
    <message>
        <source>Weitere Werkzeuge</source>
        <translation>More tools</translation>
    </message>
</context>
<context>
    <name>OrvCli</name>
    <message>
        <source>befehl</source>
        <translation>command</translation>
    </message>
    <message>
        <source>datei</source>
        <translation>file</translation>
    </message>
    <message>
        <source>zeile</source>
        <translation>row</translation>
    </message>
    <message>
        <source>Ausgabedatei.</source>
        <translation>Output file.</translation>
    </message>
    <message>
        <source>Anzeigemodell: vfd128, lcd240 oder vfd256.</source>
        <translation>Display model: vfd128, lcd240 or vfd256.</translation>
    </message>
    <message>
        <source>modell</source>
        <translation>model</translation>
    </message>
    <message>
        <source>Vertikal (hochkant) montiert.</source>
        <translation>Mounted upright.</translation>
    </message>
    <message>
        <source>Anzahl der Etagen (2..64, Vorgabe 4).</source>
        <translation>Number of floors (2..64, default 4).</translation>
    </message>
    <message>
        <source>Zeile der Etage, die gezeichnet wird (Vorgabe 1).</source>
        <translation>Floor row to render (default 1).</translation>
    </message>
    <message>
        <source>Pfeilrichtung: up oder down (Vorgabe up).</source>
        <translation>Arrow direction: up or down (default up).</translation>
    </message>
    <message>
        <source>richtung</source>
        <translation>dir</translation>
    </message>
    <message>
        <source>Sonderzustand, der gezeichnet wird (1..10).</source>
        <translation>Special state to render (1..10).</translation>
    </message>
    <message>
        <source>Zeichnet die Seite des kleinen Fonts.</source>
        <translation>Render the small-font page.</translation>
    </message>
    <message>
        <source>LED-Größe 1..6 (Vorgabe 1).</source>
        <translation>LED size 1..6 (default 1).</translation>
    </message>
    <message>
        <source>Zeile der Etage, an der die simulierte Fahrt beginnt.</source>
        <translation>Floor row a simulated travel starts at.</translation>
    </message>
    <message>
        <source>Zeile der Etage, zu der die simulierte Fahrt führt.</source>
        <translation>Floor row a simulated travel goes to.</translation>
    </message>
    <message>
        <source>Soft-Level 0..3 der Simulation (Vorgabe 0).</source>
        <translation>Soft level 0..3 of the simulation (default 0).</translation>
    </message>
    <message>
        <source>Ausgabe als JSON.</source>
        <translation>Output as JSON.</translation>
    </message>
    <message>
        <source>Bitmap-Platz: arrow-up, arrow-down, logo, floor:ZEILE, state:N.</source>
        <translation>Bitmap slot: arrow-up, arrow-down, logo, floor:ROW, state:N.</translation>
    </message>
    <message>
        <source>platz</source>
        <translation>slot</translation>
    </message>
    <message>
        <source>Bild, das in den Bitmap-Platz übernommen wird.</source>
        <translation>Picture to put into the slot.</translation>
    </message>
    <message>
        <source>bild</source>
        <translation>image</translation>
    </message>
    <message>
        <source>Schreibt das Bitmap des Platzes als 1-Bit-PNG.</source>
        <translation>Write the slot&apos;s bitmap as a 1-bit PNG.</translation>
    </message>
    <message>
        <source>Streckt das Bild auf die Größe des Bitmap-Platzes.</source>
        <translation>Stretch the picture to the slot&apos;s size.</translation>
    </message>
    <message>
        <source>Umwandlung in Schwarz-Weiß: nearest, floydsteinberg, stucki, sierra, jajuni, stevearche oder burkes.</source>
        <translation>Reduction to black and white: nearest, floydsteinberg, stucki, sierra, jajuni, stevearche or burkes.</translation>
    </message>
    <message>
        <source>Was durchsichtige Pixel eines importierten Bildes werden: dark (dunkel, Vorgabe) oder lit (leuchtend).</source>
        <translation>What transparent pixels of an imported picture become: dark (default) or lit.</translation>
    </message>
    <message>
        <source>generate: schreibt die Flash-Datei auch, wenn die Etagenschrift fehlt (eine andere Schrift wird benutzt).</source>
        <translation>generate: write the flash file even when the floor font is not available (another font is used).</translation>
    </message>
    <message>
        <source>gerät</source>
        <translation>device</translation>
    </message>
    <message>
        <source>Steuerung (ZSK) für send: A..H (Vorgabe A).</source>
        <translation>Controller for send: A..H (default A).</translation>
    </message>
    <message>
        <source>Sendet auch eine Datei aus Platzhalter-Vorlagen (für den Simulator zsksim).</source>
        <translation>Send a file built from stand-in templates anyway (for the simulator zsksim).</translation>
    </message>
    <message>
        <source>Siehe orvedit-cli --help.</source>
        <translation>Try orvedit-cli --help.</translation>
    </message>
    <message>
        <source>%1 braucht eine Zahl</source>
        <translation>%1 needs a number</translation>
    </message>
    <message>
        <source>kein Befehl</source>
        <translation>no command</translation>
    </message>
    <message>
        <source>new braucht --model</source>
        <translation>new needs --model</translation>
    </message>
    <message>
        <source>--zsk ist einer der Buchstaben A..H</source>
        <translation>--zsk is one of A..H</translation>
    </message>
    <message>
        <source>--state und --small schließen einander aus</source>
        <translation>--state and --small exclude each other</translation>
    </message>
    <message>
        <source>--arrow ist up oder down</source>
        <translation>--arrow is up or down</translation>
    </message>
    <message>
        <source>simulate braucht --from und --to</source>
        <translation>simulate needs --from and --to</translation>
    </message>
    <message>
        <source>--from und --to brauchen die Zeile einer Etage</source>
        <translation>--from and --to need a floor row</translation>
    </message>
    <message>
        <source>--state braucht eine Zahl von 1 bis 10</source>
        <translation>--state needs a number from 1 to 10</translation>
    </message>
    <message>
        <source>bitmap braucht --slot</source>
        <translation>bitmap needs --slot</translation>
    </message>
    <message>
        <source>unbekannter Befehl oder falsche Argumente: %1</source>
        <translation>unknown command or wrong arguments: %1</translation>
    </message>
    <message>
        <source>%1: Datei nicht vorhanden</source>
        <translation>%1: no such file</translation>
    </message>
    <message>
        <source>die LED-Größe muss 1..6 sein</source>
        <translation>the LED size must be 1..6</translation>
    </message>
    <message>
        <source>der Sonderzustand muss 1..10 sein</source>
        <translation>the special state must be 1..10</translation>
    </message>
    <message>
        <source>%1 geschrieben (%2 x %3)</source>
        <translation>Wrote %1 (%2 x %3)</translation>
    </message>
    <message>
        <source>Schriftdatei %1 konnte nicht geladen werden</source>
        <translation>font %1 could not be loaded</translation>
    </message>
    <message>
        <source>Schrift „%1“ in %2 installiert</source>
        <translation>font &quot;%1&quot; installed into %2</translation>
    </message>
    <message>
        <source>Schrift „%1“ konnte nicht installiert werden</source>
        <translation>font &quot;%1&quot; could not be installed</translation>
    </message>
    <message>
        <source>Programmordner: %1</source>
        <translation>Program folder: %1</translation>
    </message>
    <message>
        <source>Datenordner:    %1</source>
        <translation>Data folder:    %1</translation>
    </message>
    <message>
        <source>Ordner %1 kann nicht angelegt werden: %2</source>
        <translation>cannot create the folder %1: %2</translation>
    </message>
    <message>
        <source>Neues Projekt LCD 240 x 128 wird aus der Vorlage erstellt ...</source>
        <translation>Creating a new LCD 240 x 128 project from the template ...</translation>
    </message>
    <message>
        <source>das Demoprojekt %1 wurde nicht erstellt</source>
        <translation>the demo project %1 was not created</translation>
    </message>
    <message>
        <source>Projekt: %1</source>
        <translation>Project: %1</translation>
    </message>
    <message>
        <source>Flash-Datei wird erzeugt ...</source>
        <translation>Generating its flash file ...</translation>
    </message>
    <message>
        <source>die Flash-Datei von %1 wurde nicht erzeugt</source>
        <translation>the flash file of %1 was not created</translation>
    </message>
    <message>
        <source>Projektdatei: %1</source>
        <translation>Project file: %1</translation>
    </message>
    <message>
        <source>Flash-Datei:  %1</source>
        <translation>Flash file:   %1</translation>
    </message>
    <message>
        <source>unbekanntes Modell „%1“ (vfd128, lcd240 oder vfd256)</source>
        <translation>unknown model &quot;%1&quot; (vfd128, lcd240 or vfd256)</translation>
    </message>
    <message>
        <source>die Anzahl der Etagen muss 2..64 sein</source>
        <translation>the number of floors must be 2..64</translation>
    </message>
    <message>
        <source>keine Ausgabedatei (-o DATEI.orv)</source>
        <translation>no output file (-o FILE.orv)</translation>
    </message>
    <message>
        <source>Vorlage %1 nicht gefunden</source>
        <translation>template %1 not found</translation>
    </message>
    <message>
        <source>%1 erstellt (%2, vertikal, %3 Etagen)</source>
        <translation>Created %1 (%2, upright, %3 floors)</translation>
    </message>
    <message>
        <source>%1 erstellt (%2, %3 Etagen)</source>
        <translation>Created %1 (%2, %3 floors)</translation>
    </message>
    <message>
        <source>%1 kann nicht geschrieben werden: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>Schreiben nicht möglich: %1</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>%1: schon im aktuellen Format, unverändert</source>
        <translation>%1: already in the current format, unchanged</translation>
    </message>
    <message>
        <source>%1: ins aktuelle Format gebracht</source>
        <translation>%1: converted to the current format</translation>
    </message>
    <message>
        <source>keine Ausgabedatei (-o DATEI.png)</source>
        <translation>no output file (-o FILE.png)</translation>
    </message>
    <message>
        <source>die Zeile der Etage muss 1..%1 sein</source>
        <translation>the floor row must be 1..%1</translation>
    </message>
    <message>
        <source>kein Ausgabeordner (-o ORDNER)</source>
        <translation>no output folder (-o DIR)</translation>
    </message>
    <message>
        <source>der Soft-Level muss 0..3 sein</source>
        <translation>the soft level must be 0..3</translation>
    </message>
    <message>
        <source>die Zeilen der Etagen müssen 1..%1 sein</source>
        <translation>the floor rows must be 1..%1</translation>
    </message>
    <message>
        <source>%1 kann nicht angelegt werden</source>
        <translation>cannot create %1</translation>
    </message>
    <message>
        <source>%1 kann nicht entfernt werden</source>
        <translation>cannot remove %1</translation>
    </message>
    <message>
        <source>--slot ist arrow-up, arrow-down, logo, floor:ZEILE oder state:N, nicht „%1“</source>
        <translation>--slot is arrow-up, arrow-down, logo, floor:ROW or state:N, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>entweder --import BILD oder --export DATEI.png angeben</source>
        <translation>give either --import IMAGE or --export FILE.png</translation>
    </message>
    <message>
        <source>--stretch, --dither, --background und -o gehören zu --import</source>
        <translation>--stretch, --dither, --background and -o belong to --import</translation>
    </message>
    <message>
        <source>--background ist dark oder lit, nicht „%1“</source>
        <translation>--background is dark or lit, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>unbekannte Dithering-Methode „%1“ (%2)</source>
        <translation>unknown dithering method &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>den Bitmap-Platz %1 gibt es in diesem Projekt nicht</source>
        <translation>the slot %1 does not exist in this project</translation>
    </message>
    <message>
        <source>der Bitmap-Platz %1 ist leer; nichts geschrieben</source>
        <translation>the slot %1 is empty; nothing written</translation>
    </message>
    <message>
        <source>der Bitmap-Platz %1 hat keinen Raum für ein Bitmap</source>
        <translation>the slot %1 has no room for a bitmap</translation>
    </message>
    <message>
        <source>%1 x %2 in %3 von %4 gespeichert</source>
        <translation>Stored %1 x %2 in %3 of %4</translation>
    </message>
    <message>
        <source>keine Flash-Datei geschrieben (--allow-font-substitution schreibt sie mit der ersatzweise benutzten Schrift)</source>
        <translation>no flash file written (--allow-font-substitution writes it with the font used instead)</translation>
    </message>
    <message>
        <source>Grösse ORV-Daten  in Byte: %1</source>
        <translation>Size of ORV data in bytes: %1</translation>
    </message>
    <message>
        <source>Grösse ORV-Flash (für Daten) in Byte: %1</source>
        <translation>Size of ORV flash (for data) in bytes: %1</translation>
    </message>
    <message>
        <source>die Flash-Datei wurde nicht erzeugt</source>
        <translation>the flash file was not created</translation>
    </message>
    <message>
        <source>%1 Warnung(en)</source>
        <translation>%1 warning(s)</translation>
    </message>
    <message>
        <source>%1 ist beschädigt</source>
        <translation>%1 is damaged</translation>
    </message>
    <message>
        <source>%1 wurde aus den Platzhalter-Vorlagen %2 erzeugt und läuft in keiner Anzeige; nicht gesendet (--allow-stand-in sendet sie trotzdem, z. B. an zsksim)</source>
        <translation>%1 was built from the stand-in template(s) %2, a display cannot run it; not sent (--allow-stand-in sends it anyway, e.g. to zsksim)</translation>
    </message>
    <message>
        <source>abgebrochen (SIG%1)</source>
        <translation>cancelled (SIG%1)</translation>
    </message>
    <message>
        <source>Übertragung zu ZSK %1 über %2 (%3 Baud)</source>
        <translation>Transfer to controller (ZSK) %1 through %2 (%3 baud)</translation>
    </message>
    <message>
        <source>keine Rückmeldung seit %1 Sekunden</source>
        <translation>no response for %1 seconds</translation>
    </message>
    <message>
        <source> noch %1 Minuten, %2 Sekunden</source>
        <translation> %1 minutes, %2 seconds left</translation>
    </message>
    <message>
        <source>%1 ist keine Option von %2</source>
        <translation>%1 is not an option of %2</translation>
    </message>
    <message>
        <source>%1: Datei kann nicht gelesen werden (%2)</source>
        <translation>%1: cannot be read (%2)</translation>
    </message>
    <message>
        <source>mehr als %1 Byte; keine Liste von Ports</source>
        <translation>more than %1 bytes; not a list of ports</translation>
    </message>
    <message>
        <source>kein Text (UTF-8)</source>
        <translation>not text (UTF-8)</translation>
    </message>
    <message>
        <source>Zeile %1: ein Port je Zeile: %2</source>
        <translation>line %1: one port a line: %2</translation>
    </message>
    <message>
        <source>Zeile %1: mehr als %2 Ports</source>
        <translation>line %1: more than %2 ports</translation>
    </message>
    <message>
        <source>keine Ports angegeben</source>
        <translation>no ports given</translation>
    </message>
    <message>
        <source>der Port %1 ist doppelt angegeben</source>
        <translation>the port %1 is given twice</translation>
    </message>
    <message>
        <source>der Sendevorgang endete unerwartet: %1</source>
        <translation>the send ended unexpectedly: %1</translation>
    </message>
    <message>
        <source>bestätigt</source>
        <translation>confirmed</translation>
    </message>
    <message>
        <source>fehlgeschlagen (Rückgabewert %1)</source>
        <translation>failed (exit code %1)</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Ergebnis</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Meldung</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>%1 von %2 Steuerungen haben das Update bestätigt.</source>
        <translation>%1 of %2 controllers confirmed the update.</translation>
    </message>
    <message>
        <source>Serielles Gerät für send (Vorgabe: die Einstellungen), auch tcp://RECHNER:PORT oder rfc2217://RECHNER:PORT; mehrmals für mehrere Steuerungen.</source>
        <translation>Serial device for send (default: the settings), also tcp://HOST:PORT or rfc2217://HOST:PORT; repeated for several controllers.</translation>
    </message>
    <message>
        <source>Datei mit den Ports für send, einer je Zeile (# leitet Kommentare ein).</source>
        <translation>File with the ports for send, one a line (# begins a comment).</translation>
    </message>
    <message>
        <source>send an mehrere Ports: so viele Übertragungen gleichzeitig (Vorgabe 4).</source>
        <translation>send to several ports: this many transfers at a time (default 4).</translation>
    </message>
    <message>
        <source>--jobs braucht eine Zahl von 1 bis %1</source>
        <translation>--jobs needs a number from 1 to %1</translation>
    </message>
    <message>
        <source>import braucht -o DATEI.orv</source>
        <translation>import needs -o FILE.orv</translation>
    </message>
    <message>
        <source>größer als %1 Bytes</source>
        <translation>larger than %1 bytes</translation>
    </message>
    <message>
        <source>export: schreibt die mitgeführten Schriftdateien mit (Base64).</source>
        <translation>export: includes the carried font files (base64).</translation>
    </message>
    <message>
        <source>Befehlszeilenprogramm des Kelvra ORV-Editors.

Befehle:
  new --model vfd128|lcd240|vfd256 [--upright] [--floors N] -o DATEI.orv
  convert DATEI.orv
  render DATEI.orv [--row R] [--arrow up|down] [--state N] [--small] [--led-size S] -o DATEI.png
  simulate DATEI.orv --from ZEILE --to ZEILE [--state N] [--led-size S] [--soft L] -o ORDNER
  bitmap DATEI.orv --slot arrow-up|arrow-down|logo|floor:ZEILE|state:N
         (--import BILD [--stretch] [--dither METHODE] [--background dark|lit] [-o NEU.orv]
          | --export NEU.png)
  generate DATEI.orv [-o DATEI.lfs] [--allow-font-substitution]
  info DATEI.lfs [--json]
  export DATEI.orv [-o DATEI.json] [--with-fonts]   das Projekt als JSON-Text
  import DATEI.json -o DATEI.orv   ein Projekt aus dem JSON-Text
  set DATEI.orv SCHLÜSSEL=WERT ... [-o NEU.orv]   Änderungen nach den JSON-Pfaden
  send DATEI.lfs [--port GERÄT] [--zsk A..H] [--allow-stand-in]
           zur Steuerung (Rückgabewert 0 nur nach Bestätigung); GERÄT auch
           tcp://RECHNER:PORT oder rfc2217://RECHNER:PORT
  send DATEI.lfs --port A --port B ... | --ports-from LISTE [--jobs N] [--json]
           an mehrere Steuerungen, N gleichzeitig (Rückgabewert 0 nur wenn alle bestätigten)
  layouts  die neun Anzeige-Layouts mit ihren Bereichen
  demo     ein neues LCD-Projekt und seine Flash-Datei (läuft ohne Bildschirm)

Rückgabewert: 0 erledigt, 1 Befehl fehlgeschlagen, 2 falscher Aufruf.</source>
        <translation>Command-line tool of the Kelvra ORV-Editor.

Commands:
  new --model vfd128|lcd240|vfd256 [--upright] [--floors N] -o FILE.orv
  convert FILE.orv
  render FILE.orv [--row R] [--arrow up|down] [--state N] [--small] [--led-size S] -o FILE.png
  simulate FILE.orv --from ROW --to ROW [--state N] [--led-size S] [--soft L] -o DIR
  bitmap FILE.orv --slot arrow-up|arrow-down|logo|floor:ROW|state:N
         (--import IMAGE [--stretch] [--dither METHOD] [--background dark|lit] [-o OUT.orv]
          | --export OUT.png)
  generate FILE.orv [-o FILE.lfs] [--allow-font-substitution]
  info FILE.lfs [--json]
  export FILE.orv [-o FILE.json] [--with-fonts]   the project as JSON text
  import FILE.json -o FILE.orv   a project from the JSON text
  set FILE.orv KEY=VALUE ... [-o OUT.orv]   changes by the JSON paths
  send FILE.lfs [--port DEVICE] [--zsk A..H] [--allow-stand-in]
           to the controller (exit 0 only when confirmed); DEVICE also
           tcp://HOST:PORT or rfc2217://HOST:PORT
  send FILE.lfs --port A --port B ... | --ports-from LIST [--jobs N] [--json]
           to several controllers, N at a time (exit 0 only when all confirmed)
  layouts  list the nine display layouts with their regions
  demo     a new LCD project and its flash file (runs without a display)

Exit status: 0 success, 1 the command failed, 2 wrong usage.</translation>
    </message>
    <message>
        <source>new, convert, render, simulate, bitmap, generate, info, export, import, set, send, layouts oder demo</source>
        <translation>new, convert, render, simulate, bitmap, generate, info, export, import, set, send, layouts or demo</translation>
    </message>
    <message>
        <source>keine Änderung (SCHLÜSSEL=WERT)</source>
        <translation>no change (KEY=VALUE)</translation>
    </message>
</context>
<context>
    <name>PathEdit</name>
    <message>
        <source>%1 Zeichen, höchstens %2</source>
        <translation>%1 characters, at most %2</translation>
    </message>
    <message>
        <source>das Zeichen %1 kann nicht gespeichert werden</source>
        <translation>the character %1 cannot be stored</translation>
    </message>
    <message>
        <source>eine ganze Zahl erwartet</source>
        <translation>an integer expected</translation>
    </message>
    <message>
        <source>%1 liegt außerhalb von %2..%3</source>
        <translation>%1 is outside %2..%3</translation>
    </message>
    <message>
        <source>true oder false erwartet</source>
        <translation>true or false expected</translation>
    </message>
    <message>
        <source>SCHLÜSSEL=WERT erwartet</source>
        <translation>KEY=VALUE expected</translation>
    </message>
    <message>
        <source>unbekannter Schlüssel</source>
        <translation>unknown key</translation>
    </message>
    <message>
        <source>das Projekt hat %1 Etagen</source>
        <translation>the project has %1 floors</translation>
    </message>
    <message>
        <source>Spalte %1 gibt es nicht (0..%2)</source>
        <translation>there is no column %1 (0..%2)</translation>
    </message>
    <message>
        <source>Sonderzustand %1 gibt es nicht (0..%2)</source>
        <translation>there is no special state %1 (0..%2)</translation>
    </message>
    <message>
        <source>Monat %1 gibt es nicht (0..11)</source>
        <translation>there is no month %1 (0..11)</translation>
    </message>
    <message>
        <source>ein Schriftname erwartet</source>
        <translation>a font name expected</translation>
    </message>
</context>
<context>
    <name>PngWrite</name>
    <message>
        <source>leeres Bild</source>
        <translation>empty picture</translation>
    </message>
    <message>
        <source>das PNG-Bild kann nicht erzeugt werden</source>
        <translation>the PNG picture cannot be made</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>     TUER A OFFEN    </source>
        <translation>     DOOR A OPEN     </translation>
    </message>
</context>
<context>
    <name>ProjectDocument</name>
    <message>
        <source>Anzeigetyp ändern</source>
        <translation>Change display type</translation>
    </message>
    <message>
        <source>Datum/Uhrzeit ein/aus</source>
        <translation>Date/time on/off</translation>
    </message>
    <message>
        <source>Pfeile ein/aus</source>
        <translation>Arrows on/off</translation>
    </message>
    <message>
        <source>Etagenbitmaps ein/aus</source>
        <translation>Floor bitmaps on/off</translation>
    </message>
    <message>
        <source>Statische Bitmap ein/aus</source>
        <translation>Static bitmap on/off</translation>
    </message>
    <message>
        <source>Etagenbitmap während der Fahrt</source>
        <translation>Floor bitmap while travelling</translation>
    </message>
    <message>
        <source>Sonderzustände ohne Text</source>
        <translation>Special states without text</translation>
    </message>
    <message>
        <source>Automatische Grösse</source>
        <translation>Automatic size</translation>
    </message>
    <message>
        <source>Ausrichtung ändern</source>
        <translation>Change alignment</translation>
    </message>
    <message>
        <source>Stellenzahl ändern</source>
        <translation>Change number of characters</translation>
    </message>
    <message>
        <source>Einbaulage ändern</source>
        <translation>Change mounting position</translation>
    </message>
    <message>
        <source>Infrarotempfänger ein/aus</source>
        <translation>Infrared receiver on/off</translation>
    </message>
    <message>
        <source>Zeichensatz ändern</source>
        <translation>Change character set</translation>
    </message>
    <message>
        <source>Zeichen für die automatische Grösse ändern</source>
        <translation>Change characters for automatic size</translation>
    </message>
    <message>
        <source>Textzeilen ändern</source>
        <translation>Change text lines</translation>
    </message>
    <message>
        <source>Schrift ändern</source>
        <translation>Change font</translation>
    </message>
    <message>
        <source>Fettschrift ein/aus</source>
        <translation>Bold on/off</translation>
    </message>
    <message>
        <source>Kursivschrift ein/aus</source>
        <translation>Italic on/off</translation>
    </message>
    <message>
        <source>Schriftgrösse ändern</source>
        <translation>Change font size</translation>
    </message>
    <message>
        <source>Text links/rechts verschieben</source>
        <translation>Move text left/right</translation>
    </message>
    <message>
        <source>Text hoch/tief verschieben</source>
        <translation>Move text up/down</translation>
    </message>
    <message>
        <source>Etagenanzahl ändern</source>
        <translation>Change number of floors</translation>
    </message>
    <message>
        <source>Etagenbezeichnung ändern</source>
        <translation>Change floor label</translation>
    </message>
    <message>
        <source>Etagentext ändern</source>
        <translation>Change floor text</translation>
    </message>
    <message>
        <source>Etagenbezeichnungen zurücksetzen</source>
        <translation>Reset floor labels</translation>
    </message>
    <message>
        <source>Etagenbezeichnungen ändern</source>
        <translation>Change floor labels</translation>
    </message>
    <message>
        <source>Etagenbezeichnungen zentrieren</source>
        <translation>Centre floor labels</translation>
    </message>
    <message>
        <source>Sonderzustandstext ändern</source>
        <translation>Change special-state text</translation>
    </message>
    <message>
        <source>Monatsnamen ändern</source>
        <translation>Change month names</translation>
    </message>
    <message>
        <source>Bitmap entfernen</source>
        <translation>Remove bitmap</translation>
    </message>
    <message>
        <source>Bitmap zuweisen</source>
        <translation>Assign bitmap</translation>
    </message>
    <message>
        <source>Bereich verschieben</source>
        <translation>Move region</translation>
    </message>
    <message>
        <source>Pfeil-Bitmap</source>
        <translation>Arrow bitmap</translation>
    </message>
    <message>
        <source>Logo-Bitmap</source>
        <translation>Logo bitmap</translation>
    </message>
    <message>
        <source>Etagen-Bitmap</source>
        <translation>Floor bitmap</translation>
    </message>
</context>
<context>
    <name>ProjectFile</name>
    <message>
        <source>%1, Byte %2 des entpackten Inhalts</source>
        <translation>%1, byte %2 of the unpacked content</translation>
    </message>
    <message>
        <source>leerer Dateiname</source>
        <translation>empty file name</translation>
    </message>
    <message>
        <source>ungültiger Dateiname</source>
        <translation>invalid file name</translation>
    </message>
    <message>
        <source>Steuerzeichen im Dateinamen</source>
        <translation>control characters in the file name</translation>
    </message>
    <message>
        <source>Ordner im Dateinamen</source>
        <translation>folder in the file name</translation>
    </message>
    <message>
        <source>Anzahl %1 außerhalb von 0..%2</source>
        <translation>count %1 outside 0..%2</translation>
    </message>
    <message>
        <source>Datei %1: Größe %2 ungültig</source>
        <translation>file %1: invalid size %2</translation>
    </message>
    <message>
        <source>Datei %1: %2</source>
        <translation>file %1: %2</translation>
    </message>
    <message>
        <source>zusammen %1 Bytes, mehr als %2</source>
        <translation>%1 bytes together, more than %2</translation>
    </message>
    <message>
        <source>die Datei wurde inzwischen geändert</source>
        <translation>the file has been changed meanwhile</translation>
    </message>
    <message>
        <source>Das Projekt im älteren Format ist unvollständig (%1 von %2 Bytes)</source>
        <translation>The project in the older format is incomplete (%1 of %2 bytes)</translation>
    </message>
    <message>
        <source>Das Projekt hat das ältere Format und wurde beim Lesen umgewandelt</source>
        <translation>The project has the older format and was converted while reading</translation>
    </message>
    <message>
        <source>Kopf unvollständig</source>
        <translation>header incomplete</translation>
    </message>
    <message>
        <source>Datei %1 unvollständig (%2 von %3 Bytes)</source>
        <translation>file %1 incomplete (%2 of %3 bytes)</translation>
    </message>
    <message>
        <source>Eingebettete Fonts werden nicht verwendet: %1 (%2)</source>
        <translation>Embedded fonts are not used: %1 (%2)</translation>
    </message>
    <message>
        <source>%1: Das Projekt im älteren Format ist unvollständig (%2 von %3 Bytes) und wird nicht umgewandelt</source>
        <translation>%1: The project in the older format is incomplete (%2 of %3 bytes) and is not converted</translation>
    </message>
    <message>
        <source>%1: Eingebettete Fonts: Anzahl %2 außerhalb von 0..%3; nicht umgewandelt</source>
        <translation>%1: Embedded fonts: count %2 outside 0..%3; not converted</translation>
    </message>
    <message>
        <source>%1: Eingebettete Fonts: Datei %2 hat die ungültige Größe %3; nicht umgewandelt</source>
        <translation>%1: Embedded fonts: file %2 has the invalid size %3; not converted</translation>
    </message>
    <message>
        <source>%1: Eingebettete Fonts: Datei %2 unvollständig; nicht umgewandelt</source>
        <translation>%1: Embedded fonts: file %2 incomplete; not converted</translation>
    </message>
    <message>
        <source>die Projektdatei ist beschädigt: %1</source>
        <translation>the project file is damaged: %1</translation>
    </message>
</context>
<context>
    <name>ProjectJson</name>
    <message>
        <source>ein Objekt erwartet</source>
        <translation>an object expected</translation>
    </message>
    <message>
        <source>unbekannter Schlüssel</source>
        <translation>unknown key</translation>
    </message>
    <message>
        <source>fehlt</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>eine Liste erwartet</source>
        <translation>a list expected</translation>
    </message>
    <message>
        <source>%1 Einträge, erwartet %2</source>
        <translation>%1 entries, want %2</translation>
    </message>
    <message>
        <source>eine ganze Zahl erwartet</source>
        <translation>an integer expected</translation>
    </message>
    <message>
        <source>%1 liegt außerhalb von %2..%3</source>
        <translation>%1 is outside %2..%3</translation>
    </message>
    <message>
        <source>true oder false erwartet</source>
        <translation>true or false expected</translation>
    </message>
    <message>
        <source>ein Text erwartet</source>
        <translation>a string expected</translation>
    </message>
    <message>
        <source>%1 Zeichen, höchstens %2</source>
        <translation>%1 characters, at most %2</translation>
    </message>
    <message>
        <source>enthält ein Zeichen, das nicht gespeichert werden kann</source>
        <translation>contains a character that cannot be stored</translation>
    </message>
    <message>
        <source>&quot;rows&quot; und &quot;packed&quot; schließen einander aus</source>
        <translation>&quot;rows&quot; and &quot;packed&quot; exclude each other</translation>
    </message>
    <message>
        <source>%1 Bytes in Base64 erwartet</source>
        <translation>%1 bytes in base64 expected</translation>
    </message>
    <message>
        <source>%1 x %2 Pixel passen nicht in ein Bitmap (höchstens %3 Pixel)</source>
        <translation>%1 x %2 pixels do not fit in a bitmap (at most %3 pixels)</translation>
    </message>
    <message>
        <source>%1 Zeilen, erwartet %2</source>
        <translation>%1 rows, want %2</translation>
    </message>
    <message>
        <source>%1 Spalten, erwartet %2</source>
        <translation>%1 columns, want %2</translation>
    </message>
    <message>
        <source>nur &apos;#&apos; (leuchtend) und &apos;.&apos; (dunkel) erlaubt</source>
        <translation>only &apos;#&apos; (lit) and &apos;.&apos; (dark) allowed</translation>
    </message>
    <message>
        <source>%1 Einträge, höchstens %2</source>
        <translation>%1 entries, at most %2</translation>
    </message>
    <message>
        <source>64 Hexadezimalziffern erwartet</source>
        <translation>64 hexadecimal digits expected</translation>
    </message>
    <message>
        <source>Base64 erwartet</source>
        <translation>base64 expected</translation>
    </message>
    <message>
        <source>%1 Bytes, erwartet %2</source>
        <translation>%1 bytes, want %2</translation>
    </message>
    <message>
        <source>die Schriftdateien sind zusammen größer als %1 Bytes</source>
        <translation>the font files together are larger than %1 bytes</translation>
    </message>
    <message>
        <source>SHA-256 stimmt nicht mit &quot;sha256&quot; überein</source>
        <translation>SHA-256 does not match &quot;sha256&quot;</translation>
    </message>
    <message>
        <source>entweder alle Einträge mit &quot;data&quot; oder keiner</source>
        <translation>either every entry with &quot;data&quot; or none</translation>
    </message>
    <message>
        <source>der Text ist größer als %1 Bytes</source>
        <translation>the text is larger than %1 bytes</translation>
    </message>
    <message>
        <source>kein gültiges JSON an Byte %1: %2</source>
        <translation>no valid JSON at byte %1: %2</translation>
    </message>
    <message>
        <source>ein JSON-Objekt erwartet</source>
        <translation>a JSON object expected</translation>
    </message>
</context>
<context>
    <name>ProjectMapping</name>
    <message>
        <source>Bereich %1 (%2 x %3) ist für eine Bitmap zu groß; die Bitmap wird ungekürzt gespeichert</source>
        <translation>Region %1 (%2 x %3) is too large for a bitmap; the bitmap is stored uncut</translation>
    </message>
    <message>
        <source>Bitmap %1 x %2 in %3 ist zu groß und wird auf %4 x %5 gekürzt</source>
        <translation>Bitmap %1 x %2 in %3 is too large and is cut to %4 x %5</translation>
    </message>
    <message>
        <source>Sonderzeichen-Bitmap %1 (%2) ist zu groß und wird gekürzt</source>
        <translation>Special-state bitmap %1 (%2) is too large and is cut</translation>
    </message>
</context>
<context>
    <name>ProjectModel</name>
    <message>
        <source>Überlast</source>
        <translation>Overload</translation>
    </message>
    <message>
        <source>Ueberlast</source>
        <translation>Overload</translation>
    </message>
    <message>
        <source>Sonderfahrt</source>
        <translation>Special run</translation>
    </message>
    <message>
        <source>Ausser Betrieb</source>
        <translation>Out of service</translation>
    </message>
    <message>
        <source>Brandfall</source>
        <translation>Fire alarm</translation>
    </message>
    <message>
        <source>Feuerwehr</source>
        <translation>Fire service</translation>
    </message>
    <message>
        <source>Wartung</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>Volllast</source>
        <translation>Full load</translation>
    </message>
    <message>
        <source>Evakuierung</source>
        <translation>Evacuation</translation>
    </message>
    <message>
        <source>Beladung</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>UG</source>
        <translation>B</translation>
    </message>
    <message>
        <source>EG</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Etage</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Etagentext Zeile </source>
        <translation>Floor text line </translation>
    </message>
    <message>
        <source>Jan</source>
        <translation>Jan</translation>
    </message>
    <message>
        <source>Feb</source>
        <translation>Feb</translation>
    </message>
    <message>
        <source>Mrz</source>
        <translation>Mar</translation>
    </message>
    <message>
        <source>Apr</source>
        <translation>Apr</translation>
    </message>
    <message>
        <source>Mai</source>
        <translation>May</translation>
    </message>
    <message>
        <source>Jun</source>
        <translation>Jun</translation>
    </message>
    <message>
        <source>Jul</source>
        <translation>Jul</translation>
    </message>
    <message>
        <source>Aug</source>
        <translation>Aug</translation>
    </message>
    <message>
        <source>Sep</source>
        <translation>Sep</translation>
    </message>
    <message>
        <source>Okt</source>
        <translation>Oct</translation>
    </message>
    <message>
        <source>Nov</source>
        <translation>Nov</translation>
    </message>
    <message>
        <source>Dez</source>
        <translation>Dec</translation>
    </message>
</context>
<context>
    <name>ProjectRecord</name>
    <message>
        <source>%1 %2 liegt außerhalb von %3..%4, %5 wird verwendet</source>
        <translation>%1 %2 lies outside %3..%4, %5 is used</translation>
    </message>
    <message>
        <source>Anzeigemodell</source>
        <translation>Display model</translation>
    </message>
    <message>
        <source>Etagenanzahl</source>
        <translation>Number of floors</translation>
    </message>
    <message>
        <source>Erste Etagentext-Zeile</source>
        <translation>First floor text line</translation>
    </message>
    <message>
        <source>Letzte Etagentext-Zeile</source>
        <translation>Last floor text line</translation>
    </message>
    <message>
        <source>Schriftgröße</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>Horizontaler Textversatz</source>
        <translation>Horizontal text offset</translation>
    </message>
    <message>
        <source>Vertikaler Textversatz</source>
        <translation>Vertical text offset</translation>
    </message>
    <message>
        <source>Bereich %1 (%2%3) mit (%4, %5, %6, %7) passt nicht in die Anzeige, das Rechteck der Vorlage (%8, %9, %10, %11) wird verwendet</source>
        <translation>Region %1 (%2%3) at (%4, %5, %6, %7) does not fit the display, the template&apos;s rectangle (%8, %9, %10, %11) is used</translation>
    </message>
    <message>
        <source>kleiner Font, </source>
        <translation>small font, </translation>
    </message>
    <message>
        <source>%1: Bitmap mit ungültiger Größe %2 x %3 wird nicht geladen</source>
        <translation>%1: bitmap of invalid size %2 x %3 is not loaded</translation>
    </message>
    <message>
        <source>Etagenbitmap %1 (%2)</source>
        <translation>Floor bitmap %1 (%2)</translation>
    </message>
    <message>
        <source>Sonderzeichen-Bitmap %1 (%2)</source>
        <translation>Special-state bitmap %1 (%2)</translation>
    </message>
    <message>
        <source>Pfeil %1 (%2)</source>
        <translation>Arrow %1 (%2)</translation>
    </message>
    <message>
        <source>Kleiner Pfeil %1 (%2)</source>
        <translation>Small arrow %1 (%2)</translation>
    </message>
    <message>
        <source>Logo (%1)</source>
        <translation>Logo (%1)</translation>
    </message>
</context>
<context>
    <name>TBinaerForm</name>
    <message>
        <source>Vorlage %1 ist ein Platzhalter, die Flash-Datei ist nur für den Simulator geeignet.</source>
        <translation>Template %1 is a stand-in, the flash file is fit for the simulator only.</translation>
    </message>
    <message>
        <source>Die Etagentext-Rechtecke haben keine Fläche.</source>
        <translation>The floor text rectangles have no area.</translation>
    </message>
    <message>
        <source>Vorlagen %1 sind zusammen %2 statt %3 Bytes lang, der Überhang wurde abgeschnitten.</source>
        <translation>Templates %1 are %2 instead of %3 bytes long together; the excess was cut off.</translation>
    </message>
    <message>
        <source>Vorlagen %1 sind zusammen %2 statt %3 Bytes lang, der Rest wurde mit Nullbytes aufgefüllt.</source>
        <translation>Templates %1 are %2 instead of %3 bytes long together; the rest was filled with zero bytes.</translation>
    </message>
    <message>
        <source>Einstellung FLASHSIZE=%1 ist ungültig, erlaubt sind 1 bis %2 Bytes.</source>
        <translation>Setting FLASHSIZE=%1 is invalid; 1 to %2 bytes are allowed.</translation>
    </message>
    <message>
        <source>Einstellung FLASHSIZE_DATA=%1 ist ungültig, erlaubt sind %2 bis %3 Bytes (FLASHSIZE).</source>
        <translation>Setting FLASHSIZE_DATA=%1 is invalid; %2 to %3 bytes (FLASHSIZE) are allowed.</translation>
    </message>
    <message>
        <source>Erstelle </source>
        <translation>Creating </translation>
    </message>
    <message>
        <source>Die vorhandene Datei %1 wurde nicht ersetzt.</source>
        <translation>The existing file %1 was not replaced.</translation>
    </message>
    <message>
        <source>Datei </source>
        <translation>File </translation>
    </message>
    <message>
        <source> existiert nicht !</source>
        <translation> does not exist!</translation>
    </message>
    <message>
        <source> existiert nicht</source>
        <translation> does not exist</translation>
    </message>
    <message>
        <source>Flash-Speicher um %1 Bytes überschritten!</source>
        <translation>Flash memory exceeded by %1 bytes!</translation>
    </message>
    <message>
        <source>Datei konnte nicht erstellt werden.</source>
        <translation>The file could not be created.</translation>
    </message>
    <message>
        <source>Unbekanntes Anzeigemodell %1</source>
        <translation>Unknown display model %1</translation>
    </message>
    <message>
        <source>Pfeil und Logobitmap Überschneidung</source>
        <translation>Arrow and logo bitmap overlap</translation>
    </message>
    <message>
        <source>Pfeil und Etagenbitmap Überschneidung</source>
        <translation>Arrow and floor bitmap overlap</translation>
    </message>
    <message>
        <source>Etagen- und Logobitmap Überschneidung</source>
        <translation>Floor and logo bitmap overlap</translation>
    </message>
    <message>
        <source>Pfeil und Etagentext Überschneidung</source>
        <translation>Arrow and floor text overlap</translation>
    </message>
    <message>
        <source>Logobitmap und Etagentext Überschneidung</source>
        <translation>Logo bitmap and floor text overlap</translation>
    </message>
    <message>
        <source>Etagenbitmap und Etagentext Überschneidung</source>
        <translation>Floor bitmap and floor text overlap</translation>
    </message>
    <message>
        <source>Rechteck %1 ist zu gross (%2 x %3)</source>
        <translation>Rectangle %1 is too large (%2 x %3)</translation>
    </message>
    <message>
        <source>Die Zeichen des Etagenfonts können nicht gezeichnet werden (keine Schriftausgabe).</source>
        <translation>The characters of the floor font cannot be drawn (no font output).</translation>
    </message>
    <message>
        <source>Pixelabstand der Etagentext-Rechtecke (grosser Font)=</source>
        <translation>Pixel gap of the floor text rectangles (large font)=</translation>
    </message>
    <message>
        <source>, muss aber &gt;=0 sein!</source>
        <translation>, but must be &gt;=0!</translation>
    </message>
    <message>
        <source>Pixelabstand der Etagentext-Rechtecke (kleiner Font)=</source>
        <translation>Pixel gap of the floor text rectangles (small font)=</translation>
    </message>
    <message>
        <source>Kein Zeichensatz ausgewählt, die Zeichentabellen bleiben leer.</source>
        <translation>No character set chosen; the character tables stay empty.</translation>
    </message>
    <message>
        <source>) musste aufgefüllt werden.</source>
        <translation>) had to be padded.</translation>
    </message>
    <message>
        <source>Bitmap-Grösse (Grosser Font, Zeichen=</source>
        <translation>Bitmap size (large font, character=</translation>
    </message>
    <message>
        <source>Bitmap-Grösse (Kleiner Font, Zeichen=</source>
        <translation>Bitmap size (small font, character=</translation>
    </message>
    <message>
        <source>Bitmap-Grösse Logo-Bitmap musste aufgefüllt werden.</source>
        <translation>Bitmap size of the logo bitmap had to be padded.</translation>
    </message>
    <message>
        <source>Bitmap-Grösse Etagenbitmap(</source>
        <translation>Bitmap size of floor bitmap (</translation>
    </message>
    <message>
        <source> not found</source>
        <translation> not found</translation>
    </message>
    <message>
        <source>Warnung: </source>
        <translation>Warning: </translation>
    </message>
    <message>
        <source>FEHLER: </source>
        <translation>ERROR: </translation>
    </message>
    <message>
        <source>Erfolg: </source>
        <translation>Success: </translation>
    </message>
    <message>
        <source>Die Datei wurde erzeugt</source>
        <translation>The file has been created</translation>
    </message>
    <message>
        <source>Kein Erfolg: </source>
        <translation>No success: </translation>
    </message>
    <message>
        <source>Es sind Fehler aufgetreten</source>
        <translation>Errors have occurred</translation>
    </message>
    <message>
        <source>LFS-Datei-Erzeugung</source>
        <translation>LFS file generation</translation>
    </message>
    <message>
        <source>Grösse ORV-Daten  in Byte                 :</source>
        <translation>Size of ORV data in bytes            :</translation>
    </message>
    <message>
        <source>Grösse ORV-Flash (für Daten) in Byte  :</source>
        <translation>Size of ORV flash (for data) in bytes:</translation>
    </message>
    <message>
        <source>Speicherauslastung des ORV-Flash</source>
        <translation>Use of the ORV flash memory</translation>
    </message>
    <message>
        <source>Grosser Font:</source>
        <translation>Large font:</translation>
    </message>
    <message>
        <source>Kleiner Font:</source>
        <translation>Small font:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Zur ZSK übertragen</source>
        <translation>Send to controller (ZSK)</translation>
    </message>
    <message>
        <source>Es wird bereits eine LFS-Datei erzeugt.</source>
        <translation>An LFS file is already being generated.</translation>
    </message>
    <message>
        <source>Das LFS-File wurde erzeugt. Es sind jedoch Warnungen aufgetreten.</source>
        <translation>The LFS file has been created, but there were warnings.</translation>
    </message>
    <message>
        <source>Die ORV-Anzeige könnte ggf. nicht so reagieren wie von Ihnen vorgesehen !</source>
        <translation>The ORV display may not behave as you intended!</translation>
    </message>
    <message>
        <source>Bericht</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Für die %1 gibt es keine statische Variante, es wird die normale LFS-Datei erzeugt.</source>
        <translation>There is no static variant for the %1; the normal LFS file is created.</translation>
    </message>
</context>
<context>
    <name>BitmapActions</name>
    <message>
        <source>Pfeil-Bitmap editieren...</source>
        <translation>Edit arrow bitmap...</translation>
    </message>
    <message>
        <source>Logo-Bitmap editieren ...</source>
        <translation>Edit logo bitmap ...</translation>
    </message>
    <message>
        <source>Etagen-Bitmap editieren ...</source>
        <translation>Edit floor bitmap ...</translation>
    </message>
    <message>
        <source>Entgegengesetzten Pfeil aus aktuellem Pfeil erzeugen</source>
        <translation>Make the opposite arrow from the current arrow</translation>
    </message>
    <message>
        <source>Bitmap zuweisen ...</source>
        <translation>Assign bitmap ...</translation>
    </message>
    <message>
        <source>Ohne Übernehmen wird das Bitmap dieser Etage entfernt.</source>
        <translation>Without applying, the bitmap of this floor is removed.</translation>
    </message>
    <message>
        <source>Pfeil-Drehen?</source>
        <translation>Flip arrow?</translation>
    </message>
    <message>
        <source>Soll auch der entgegengesetzte Pfeil aus diesem Pfeil erzeugt werden?</source>
        <translation>Should the opposite arrow be made from this arrow as well?</translation>
    </message>
</context>
<context>
    <name>BitmapSourcePages</name>
    <message>
        <source>Bitmap-Datei</source>
        <translation>Bitmap file</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Bild strecken</source>
        <translation>Stretch picture</translation>
    </message>
    <message>
        <source>Farbe in Schwarzweiss konvertieren</source>
        <translation>Convert colour to black and white</translation>
    </message>
    <message>
        <source>Dithering Methode:</source>
        <translation>Dithering method:</translation>
    </message>
    <message>
        <source>Originalgrösse:</source>
        <translation>Original size:</translation>
    </message>
    <message>
        <source>Sonstige Fonts</source>
        <translation>Other fonts</translation>
    </message>
    <message>
        <source>Schriftgröße:</source>
        <translation>Font size:</translation>
    </message>
    <message>
        <source>Zeilenabstand:</source>
        <translation>Line spacing:</translation>
    </message>
    <message>
        <source>System-Symbolfonts</source>
        <translation>System symbol fonts</translation>
    </message>
    <message>
        <source>Zeichenbereiche, die der Font enthält</source>
        <translation>Character ranges the font contains</translation>
    </message>
    <message>
        <source>Fett</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Kursiv</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>Persönlicher Ordner</source>
        <translation>Home folder</translation>
    </message>
    <message>
        <source>Zeichen 33 - 255</source>
        <translation>Codes 33 - 255</translation>
    </message>
    <message>
        <source>Transparente Pixel:</source>
        <translation>Transparent pixels:</translation>
    </message>
    <message>
        <source>dunkel</source>
        <translation>dark</translation>
    </message>
    <message>
        <source>leuchtend</source>
        <translation>lit</translation>
    </message>
    <message>
        <source>Ordner</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Zeichen</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>Schriftart</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Ablageort</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Zeichenbereich</source>
        <translation>Character range</translation>
    </message>
</context>
<context>
    <name>TBitmap_Dialog</name>
    <message>
        <source>Zwischenablage</source>
        <translation>Clipboard</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Einfügen</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Externe Programme </source>
        <translation>External programs </translation>
    </message>
    <message>
        <source>Externer Grafikeditor</source>
        <translation>External graphics editor</translation>
    </message>
    <message>
        <source>Bitmap aus temp.bmp neu laden</source>
        <translation>Reload bitmap from temp.bmp</translation>
    </message>
    <message>
        <source>Rahmen</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Markierungsrahmen. Nach Einschalten kann mit der Maus ein Display-Bereich auswählt werden !</source>
        <translation>Selection frame. When switched on, an area of the display can be selected with the mouse!</translation>
    </message>
    <message>
        <source>Stift</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>Zeichenstift</source>
        <translation>Drawing pen</translation>
    </message>
    <message>
        <source>Horizontale Drehung</source>
        <translation>Flip horizontally</translation>
    </message>
    <message>
        <source>Vertikale Drehung</source>
        <translation>Flip vertically</translation>
    </message>
    <message>
        <source>Rückgängig</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Wiederholen</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Invertieren</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Zoom-Level</source>
        <translation>Zoom level</translation>
    </message>
    <message>
        <source>Bitmap Übernehmen</source>
        <translation>Apply bitmap</translation>
    </message>
    <message>
        <source>Bitmap nicht Übernehmen</source>
        <translation>Do not apply bitmap</translation>
    </message>
    <message>
        <source>Fehler beim Schreiben von %1</source>
        <translation>Error writing %1</translation>
    </message>
    <message>
        <source>Fehler beim Schreiben: %1</source>
        <translation>Error while writing: %1</translation>
    </message>
    <message>
        <source>Der externe Grafikeditor konnte nicht gestartet werden:
%1</source>
        <translation>The external graphics editor could not be started:
%1</translation>
    </message>
    <message>
        <source>Änderungen verwerfen?</source>
        <translation>Discard the changes?</translation>
    </message>
    <message>
        <source>Der externe Grafikeditor konnte nicht gestartet werden:
%1
%2</source>
        <translation>The external graphics editor could not be started:
%1
%2</translation>
    </message>
    <message>
        <source>Der externe Grafikeditor ist abgestürzt:
%1</source>
        <translation>The external graphics editor crashed:
%1</translation>
    </message>
    <message>
        <source>Der externe Grafikeditor ist mit dem Fehler %1 beendet worden:
%2</source>
        <translation>The external graphics editor ended with error %1:
%2</translation>
    </message>
    <message>
        <source>Bitmap %1 x %2 Pixel, Cursor %3, %4: %5</source>
        <translation>Bitmap %1 x %2 pixels, cursor %3, %4: %5</translation>
    </message>
    <message>
        <source>an</source>
        <translation>on</translation>
    </message>
    <message>
        <source>aus</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Bitmap</source>
        <translation>Bitmap</translation>
    </message>
</context>
<context>
    <name>TDisplay</name>
    <message>
        <source>Etagentext (1)</source>
        <translation>Floor text (1)</translation>
    </message>
    <message>
        <source>Etagentext (2)</source>
        <translation>Floor text (2)</translation>
    </message>
    <message>
        <source>Etagentext (Einstellig)</source>
        <translation>Floor text (single)</translation>
    </message>
    <message>
        <source>Pfeil-Bitmap</source>
        <translation>Arrow bitmap</translation>
    </message>
    <message>
        <source>Etagen-Bitmap</source>
        <translation>Floor bitmap</translation>
    </message>
    <message>
        <source>Datum/Uhrzeit</source>
        <translation>Date/time</translation>
    </message>
    <message>
        <source>Sonderzeichen</source>
        <translation>Special state</translation>
    </message>
    <message>
        <source>EtagenText (1)</source>
        <translation>Floor text (1)</translation>
    </message>
    <message>
        <source>EtagenText (2)</source>
        <translation>Floor text (2)</translation>
    </message>
</context>
<context>
    <name>ExtendedPage</name>
    <message>
        <source>Sonderzeichen</source>
        <translation>Special states</translation>
    </message>
    <message>
        <source>Kleiner Zeichensatz</source>
        <translation>Small character set</translation>
    </message>
    <message>
        <source>Optionen</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Achtung:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>Wenn ein Bitmap zugewiesen ist, werden bei diesem Zustand die Etagentexte/Pfeile  NICHT mehr angezeigt !</source>
        <translation>When a bitmap is assigned, the floor texts/arrows are NOT shown in this state!</translation>
    </message>
    <message>
        <source>Bitmap entfernen</source>
        <translation>Remove bitmap</translation>
    </message>
    <message>
        <source>Externer Grafik-Editor (Befehl):</source>
        <translation>External graphics editor (command):</translation>
    </message>
    <message>
        <source>Autosize-Optimierung:</source>
        <translation>Auto-size optimisation:</translation>
    </message>
    <message>
        <source>Zu generierender Zeichensatz:</source>
        <translation>Character set to generate:</translation>
    </message>
    <message>
        <source>Sonderzeichen ,  0 - 9 </source>
        <translation>Special characters,  0 - 9 </translation>
    </message>
    <message>
        <source>Sonderzeichen ,  0 - 9 , A-Z</source>
        <translation>Special characters,  0 - 9, A-Z</translation>
    </message>
    <message>
        <source>Sonderzeichen ,  0 - 9 , A-Z, a-z</source>
        <translation>Special characters,  0 - 9, A-Z, a-z</translation>
    </message>
    <message>
        <source>Etagen-Optionen :</source>
        <translation>Floor options:</translation>
    </message>
    <message>
        <source>EtagenTexte zurücksetzen</source>
        <translation>Reset floor texts</translation>
    </message>
    <message>
        <source>Einstellige Etagentexte zentrieren</source>
        <translation>Centre single-character floor texts</translation>
    </message>
    <message>
        <source>Etagenanzahl:</source>
        <translation>Number of floors:</translation>
    </message>
    <message>
        <source>Die Werte werden nur intern vom Editor benutzt, beeinflussen den binären Output  also nicht !</source>
        <translation>These values are used only inside the editor; they do not affect the binary output!</translation>
    </message>
    <message>
        <source>Infrarot-Receiver einschalten</source>
        <translation>Switch on infrared receiver</translation>
    </message>
    <message>
        <source>Sonderzeichen-Bitmaps ohne Texte</source>
        <translation>Special-state bitmaps without texts</translation>
    </message>
    <message>
        <source>Die Sonderzeichen-Bitmaps (sofern zugewiesen) nehmen dann die gesamte Anzeigenbreite ein.       Wenn keine Bitmap zugewiesen ist, wird der Text normal angezeigt.</source>
        <translation>The special-state bitmaps (where assigned) then take the whole width of the display.       Where no bitmap is assigned, the text is shown as usual.</translation>
    </message>
    <message>
        <source>True-Type Fonts mit in die Projektdateien aufnehmen</source>
        <translation>Include TrueType fonts in the project files</translation>
    </message>
    <message>
        <source>Anzahl Farben in der Simulation:</source>
        <translation>Number of colours in the simulation:</translation>
    </message>
    <message>
        <source>Abkürzungen Monats - namen (1-12):</source>
        <translation>Abbreviated month names (1-12):</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Anzeigetext</source>
        <translation>Display text</translation>
    </message>
    <message>
        <source>Ungültige Zeichen, bitte wieder entfernen!</source>
        <translation>Invalid characters, please remove them!</translation>
    </message>
    <message>
        <source>Die Zeichen ÄÖÜäöüß werden nicht unterstützt.</source>
        <translation>The characters ÄÖÜäöüß are not supported.</translation>
    </message>
    <message>
        <source>Sonderzeichen-Vorschau</source>
        <translation>Special state preview</translation>
    </message>
    <message>
        <source>Vorschau kleiner Zeichensatz</source>
        <translation>Small font preview</translation>
    </message>
    <message>
        <source>Sonderzeichen %1: %2</source>
        <translation>Special state %1: %2</translation>
    </message>
    <message>
        <source>Zu generierender Zeichensatz</source>
        <translation>Character set to generate</translation>
    </message>
</context>
<context>
    <name>FloorTextPage</name>
    <message>
        <source>Etagenanzeige:</source>
        <translation>Floor indicator:</translation>
    </message>
    <message>
        <source>ORV-VFD  (128 x 64 )</source>
        <translation>ORV-VFD  (128 x 64 )</translation>
    </message>
    <message>
        <source>ORV-LCD  (240 x 128)</source>
        <translation>ORV-LCD  (240 x 128)</translation>
    </message>
    <message>
        <source>ORV-VFD  (256 x 128 )</source>
        <translation>ORV-VFD  (256 x 128 )</translation>
    </message>
    <message>
        <source>Sonstige Fonts</source>
        <translation>Other fonts</translation>
    </message>
    <message>
        <source>Einstellige Texte können zentriert dargestellt werden,</source>
        <translation>Single-character texts can be shown centred</translation>
    </message>
    <message>
        <source>indem ein Leerzeichen angehängt wird z.B: &quot;1&lt;leer&gt;&quot; = zentriert,</source>
        <translation>by appending a space, e.g.: &quot;1&lt;space&gt;&quot; = centred,</translation>
    </message>
    <message>
        <source>aber  &quot;&lt;leer&gt;1&quot; = nicht zentriert</source>
        <translation>but  &quot;&lt;space&gt;1&quot; = not centred</translation>
    </message>
    <message>
        <source>Fett</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Kursiv</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>Schriftgrösse</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>Text nach oben / unten verschieben</source>
        <translation>Move text up / down</translation>
    </message>
    <message>
        <source>Text nach links / rechts verschieben</source>
        <translation>Move text left / right</translation>
    </message>
    <message>
        <source>Grösse:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source> Hoch/Tief:</source>
        <translation> Up/Down:</translation>
    </message>
    <message>
        <source> Links/Rechts:</source>
        <translation> Left/Right:</translation>
    </message>
    <message>
        <source>Bereiche anzeigen</source>
        <translation>Show regions</translation>
    </message>
    <message>
        <source>Bereiche anzeigen und mit der Maus verändern</source>
        <translation>Show regions and change them with the mouse</translation>
    </message>
    <message>
        <source>Anzahl Stellen im Etagentext:</source>
        <translation>Characters in the floor text:</translation>
    </message>
    <message>
        <source>Kein Etagentext</source>
        <translation>No floor text</translation>
    </message>
    <message>
        <source>Etagentext 1-stellig</source>
        <translation>Floor text, 1 character</translation>
    </message>
    <message>
        <source>Etagentext 2-stellig</source>
        <translation>Floor text, 2 characters</translation>
    </message>
    <message>
        <source>Pfeil aufwärts anzeigen</source>
        <translation>Show up arrow</translation>
    </message>
    <message>
        <source>Pfeil abwärts anzeigen</source>
        <translation>Show down arrow</translation>
    </message>
    <message>
        <source>LED-Grösse der Vorschau</source>
        <translation>LED size of the preview</translation>
    </message>
    <message>
        <source>Vertikal / Horizontal</source>
        <translation>Vertical / horizontal</translation>
    </message>
    <message>
        <source>Beispiel text:</source>
        <translation>Sample text:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Schriftgrösse automatisch anpassen</source>
        <translation>Fit the font size automatically</translation>
    </message>
    <message>
        <source>Textausrichtung Oben Links</source>
        <translation>Text alignment top left</translation>
    </message>
    <message>
        <source>Textausrichtung Mitte</source>
        <translation>Text alignment centre</translation>
    </message>
    <message>
        <source>Textausrichtung Unten Rechts</source>
        <translation>Text alignment bottom right</translation>
    </message>
    <message>
        <source>Datum / Uhrzeit</source>
        <translation>Date / time</translation>
    </message>
    <message>
        <source>Pfeil-Bitmap</source>
        <translation>Arrow bitmap</translation>
    </message>
    <message>
        <source>Logo-Bitmap</source>
        <translation>Logo bitmap</translation>
    </message>
    <message>
        <source>Etagen-Bitmap</source>
        <translation>Floor bitmap</translation>
    </message>
    <message>
        <source>Etagentextzeilen</source>
        <translation>Floor text lines</translation>
    </message>
    <message>
        <source>Etagentext Zeile </source>
        <translation>Floor text line </translation>
    </message>
    <message>
        <source>Etagenbitmaps / Etagentexte auch während der Fahrt anzeigen </source>
        <translation>Show floor bitmaps / floor texts while travelling too </translation>
    </message>
    <message>
        <source>System-Fonts</source>
        <translation>System fonts</translation>
    </message>
    <message>
        <source>Datum/Uhrzeit</source>
        <translation>Date/time</translation>
    </message>
    <message>
        <source>Pfeile-Bitmaps</source>
        <translation>Arrow bitmaps</translation>
    </message>
    <message>
        <source>Etagen-Bitmaps</source>
        <translation>Floor bitmaps</translation>
    </message>
    <message>
        <source>Vorschau</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Etage %1</source>
        <translation>Floor %1</translation>
    </message>
    <message>
        <source>Pfeil abwärts</source>
        <translation>Arrow down</translation>
    </message>
    <message>
        <source>Pfeil aufwärts</source>
        <translation>Arrow up</translation>
    </message>
    <message>
        <source>Uhrzeit %1</source>
        <translation>Time %1</translation>
    </message>
    <message>
        <source>Etagentexte</source>
        <translation>Floor texts</translation>
    </message>
    <message>
        <source>LED-Grösse</source>
        <translation>LED size</translation>
    </message>
</context>
<context>
    <name>FontLists</name>
    <message>
        <source>Der Font: </source>
        <translation>The font: </translation>
    </message>
    <message>
        <source> ist auf diesem PC nicht vorhanden ...</source>
        <translation> is not present on this PC ...</translation>
    </message>
    <message>
        <source>Eingebettete Fonts werden nicht verwendet: %1</source>
        <translation>Embedded fonts are not used: %1</translation>
    </message>
    <message>
        <source> wurde erfolgreich hinzugefügt.</source>
        <translation> was added successfully.</translation>
    </message>
    <message>
        <source> konnte nicht installiert werden</source>
        <translation> could not be installed</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Kelvra ORV-Editor - Hilfe</source>
        <translation>Kelvra ORV-Editor - Help</translation>
    </message>
    <message>
        <source>Zurück</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Vorwärts</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Inhalt</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>TLEDMATRIX</name>
    <message>
        <source>LED-Matrix</source>
        <translation>LED matrix</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Kelvra ORV-Editor</source>
        <translation>Kelvra ORV-Editor</translation>
    </message>
    <message>
        <source>Neues ORV-Projekt</source>
        <translation>New ORV project</translation>
    </message>
    <message>
        <source>ORV-Projekt öffnen</source>
        <translation>Open ORV project</translation>
    </message>
    <message>
        <source>ORV-Projekt speichern</source>
        <translation>Save ORV project</translation>
    </message>
    <message>
        <source>ORV-Projekt Speichern unter...</source>
        <translation>Save ORV project as...</translation>
    </message>
    <message>
        <source>ORV-Projekt schliessen (ohne zu speichern)</source>
        <translation>Close ORV project (without saving)</translation>
    </message>
    <message>
        <source>Binärdatei (*.LFS) erzeugen</source>
        <translation>Create binary file (*.LFS)</translation>
    </message>
    <message>
        <source>Serielle Übertragung zur ZSK</source>
        <translation>Serial transfer to the controller (ZSK)</translation>
    </message>
    <message>
        <source>LFS-Datei erzeugen</source>
        <translation>Create LFS file</translation>
    </message>
    <message>
        <source>LFS-Datei zur ZSK übertragen</source>
        <translation>Send LFS file to the controller (ZSK)</translation>
    </message>
    <message>
        <source>Info über Orv-Editor</source>
        <translation>About ORV-Editor</translation>
    </message>
    <message>
        <source>Einstellungen ...</source>
        <translation>Settings ...</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>ORV-Output</source>
        <translation>ORV output</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Rückgängig</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Wiederholen</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Grundeinstellungen</source>
        <translation>Basic settings</translation>
    </message>
    <message>
        <source>Erweiterte Einstellungen</source>
        <translation>Advanced settings</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>Es sind grosse Windows-Fonts eingestellt.
Das Programm arbeitet nur bei kleinen Fonts optimal</source>
        <translation>Large screen fonts are set.
The program works best with small fonts</translation>
    </message>
    <message>
        <source> kann nicht angelegt werden</source>
        <translation> cannot be created</translation>
    </message>
    <message>
        <source> nicht vorhanden</source>
        <translation> not found</translation>
    </message>
    <message>
        <source>orvedit_de.html</source>
        <comment>file name of the manual&apos;s page in this language</comment>
        <translation>orvedit_en.html</translation>
    </message>
    <message>
        <source>Das Projekt wurde geändert. Sollen die Änderungen gespeichert werden?</source>
        <translation>The project has been changed. Do you want to save the changes?</translation>
    </message>
    <message>
        <source>&amp;Speichern</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>&amp;Verwerfen</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Etagenanzeige-Editor (*.orv)</source>
        <translation>Floor indicator editor (*.orv)</translation>
    </message>
    <message>
        <source>Etagenanzeige - Binäres Flashfile (*.lfs)</source>
        <translation>Floor indicator - binary flash file (*.lfs)</translation>
    </message>
    <message>
        <source>Binärdatei (Linear-Flash) (*.lfs)</source>
        <translation>Binary file (linear flash) (*.lfs)</translation>
    </message>
    <message>
        <source>Konnte </source>
        <translation>Could not open </translation>
    </message>
    <message>
        <source> nicht öffnen ...</source>
        <translation> ...</translation>
    </message>
    <message>
        <source>Zuletzt geöffnet</source>
        <translation>Recent projects</translation>
    </message>
    <message>
        <source>Die Liste der zuletzt geöffneten Projekte kann nicht gespeichert werden: </source>
        <translation>The list of recent projects cannot be saved: </translation>
    </message>
    <message>
        <source>Das Projekt wird aus der Liste der zuletzt geöffneten Projekte entfernt.</source>
        <translation>The project is removed from the list of recent projects.</translation>
    </message>
    <message>
        <source>Der Font &quot;%1&quot; kann nicht in die Projektdatei aufgenommen werden: es gibt keine TrueType- oder OpenType-Datei dieser Schrift.</source>
        <translation>The font &quot;%1&quot; cannot be carried in the project file: there is no TrueType or OpenType file of it.</translation>
    </message>
    <message>
        <source>Bitmaps</source>
        <translation>Bitmaps</translation>
    </message>
</context>
<context>
    <name>TNewProject</name>
    <message>
        <source>Neues ORV-Projekt</source>
        <translation>New ORV project</translation>
    </message>
    <message>
        <source>Hardware-Auswahl gewählte ORV:</source>
        <translation>Hardware selection, chosen ORV:</translation>
    </message>
    <message>
        <source>ORV-VFD  ( 128  x 64   )</source>
        <translation>ORV-VFD  ( 128  x 64   )</translation>
    </message>
    <message>
        <source>ORV-LCD  ( 240  x 128 )</source>
        <translation>ORV-LCD  ( 240  x 128 )</translation>
    </message>
    <message>
        <source>ORV-VFD  ( 256  x 128 )</source>
        <translation>ORV-VFD  ( 256  x 128 )</translation>
    </message>
    <message>
        <source>Vertikale Ausrichtung</source>
        <translation>Upright mounting</translation>
    </message>
    <message>
        <source>Wieviele Etagen hat der Lift insgesamt:</source>
        <translation>How many floors does the lift have in total:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SimulationPage</name>
    <message>
        <source>Tableau:</source>
        <translation>Car panel:</translation>
    </message>
    <message>
        <source>Zustand:</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>Ueberlast</source>
        <translation>Overload</translation>
    </message>
    <message>
        <source>Sonderfahrt</source>
        <translation>Special run</translation>
    </message>
    <message>
        <source>Ausser Betrieb</source>
        <translation>Out of service</translation>
    </message>
    <message>
        <source>Brandfall</source>
        <translation>Fire alarm</translation>
    </message>
    <message>
        <source>Feuerwehrfahrt</source>
        <translation>Fire service run</translation>
    </message>
    <message>
        <source>Wartung</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>Volllast</source>
        <translation>Full load</translation>
    </message>
    <message>
        <source>Evakuierung</source>
        <translation>Evacuation</translation>
    </message>
    <message>
        <source>Beladung</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>Fahrt abspielen</source>
        <translation>Play the run</translation>
    </message>
    <message>
        <source>LED-Grösse:</source>
        <translation>LED size:</translation>
    </message>
    <message>
        <source>Soft-Level:</source>
        <translation>Soft level:</translation>
    </message>
    <message>
        <source>LED-Farbe:</source>
        <translation>LED colour:</translation>
    </message>
    <message>
        <source>Edit )</source>
        <translation>Edit )</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>Schrift</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>Etage %1</source>
        <translation>Floor %1</translation>
    </message>
    <message>
        <source>Pfeil aufwärts</source>
        <translation>Arrow up</translation>
    </message>
    <message>
        <source>Pfeil abwärts</source>
        <translation>Arrow down</translation>
    </message>
    <message>
        <source>Uhrzeit %1</source>
        <translation>Time %1</translation>
    </message>
    <message>
        <source>LED-Farbe</source>
        <translation>LED colour</translation>
    </message>
    <message>
        <source>Farben editieren</source>
        <translation>Edit colours</translation>
    </message>
</context>
<context>
    <name>TSplashForm</name>
    <message>
        <source>Version 1.8.2</source>
        <translation>Version 1.8.2</translation>
    </message>
</context>
<context>
    <name>TUserFont</name>
    <message>
        <source> nicht vorhanden</source>
        <translation> not found</translation>
    </message>
    <message>
        <source>%1, Zeile %2: %3</source>
        <translation>%1, line %2: %3</translation>
    </message>
    <message>
        <source>%1: Datei zu groß</source>
        <translation>%1: file too large</translation>
    </message>
    <message>
        <source>%1 kann nicht gelesen werden: %2</source>
        <translation>%1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Zeile fehlt</source>
        <translation>line missing</translation>
    </message>
    <message>
        <source>keine gültige Zahl</source>
        <translation>not a valid number</translation>
    </message>
    <message>
        <source>Wert außerhalb des zulässigen Bereichs</source>
        <translation>value out of the permitted range</translation>
    </message>
    <message>
        <source>erstes Zeichen größer als letztes Zeichen</source>
        <translation>first character greater than last character</translation>
    </message>
    <message>
        <source>Glyphenzeilen passen nicht in die Bytes pro Zeichen</source>
        <translation>glyph rows do not fit the bytes per character</translation>
    </message>
    <message>
        <source>weniger als 16 Hexadezimalziffern</source>
        <translation>fewer than 16 hexadecimal digits</translation>
    </message>
    <message>
        <source>ungültige Hexadezimalziffer</source>
        <translation>invalid hexadecimal digit</translation>
    </message>
</context>
<context>
    <name>TZskUebertragung</name>
    <message>
        <source>Die Datei wurde aus den Platzhalter-Vorlagen %1 erzeugt und ist nur für den Simulator geeignet.
Trotzdem senden?</source>
        <translation>The file was built from the stand-in templates %1 and is fit for the simulator only.
Send it anyway?</translation>
    </message>
    <message>
        <source>LFS-Datei Übertragung zur ZSK...</source>
        <translation>Sending LFS file to the controller (ZSK)...</translation>
    </message>
    <message>
        <source>Die Übertragung läuft noch. Abbrechen?
Die Etagenanzeige ist dann nicht aktualisiert.</source>
        <translation>The transfer is still running. Cancel it?
The floor indicator will then not be updated.</translation>
    </message>
    <message>
        <source>Übertragung starten</source>
        <translation>Start transfer</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>LFS-Dateiübertragung</source>
        <translation>LFS file transfer</translation>
    </message>
    <message>
        <source>Übertragung zu:</source>
        <translation>Transfer to:</translation>
    </message>
    <message>
        <source>Schnittstelle:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Die Einstellung konnte nicht gespeichert werden.</source>
        <translation>The setting could not be saved.</translation>
    </message>
    <message>
        <source>Der Ordner %1 kann nicht angelegt werden.</source>
        <translation>The folder %1 cannot be created.</translation>
    </message>
    <message>
        <source>Kein Com-Port</source>
        <translation>No COM port</translation>
    </message>
    <message>
        <source>Kein Zugriff auf Com-Port möglich</source>
        <translation>No access to the COM port</translation>
    </message>
    <message>
        <source>LFS-Datei Übertragung zur ZSK (</source>
        <translation>Sending LFS file to the controller (ZSK) (</translation>
    </message>
    <message>
        <source>Abgebrochen</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>Keine Rückmeldung seit %1 s</source>
        <translation>No response for %1 s</translation>
    </message>
    <message>
        <source>Fehler %1</source>
        <translation>Error %1</translation>
    </message>
    <message>
        <source>Filetransfer-Fehler!</source>
        <translation>File transfer error!</translation>
    </message>
    <message>
        <source>Warnung</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Fertig</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Keine Rückmeldung</source>
        <translation>No response</translation>
    </message>
    <message>
        <source>Timeout, Keine Rückmeldung der ZSK !</source>
        <translation>Timeout, no response from the controller (ZSK)!</translation>
    </message>
    <message>
        <source>ORV-Download fehlerhaft oder noch nicht abgeschlossen!</source>
        <translation>ORV download failed or not yet complete!</translation>
    </message>
    <message>
        <source>Die Etagenanzeige ist jetzt aktualisiert.</source>
        <translation>The floor indicator is now updated.</translation>
    </message>
    <message>
        <source>Stufe</source>
        <translation>Stage</translation>
    </message>
    <message>
        <source>Fortschritt</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Serielle Schnittstelle, oder die Leitung eines Geräteservers im Netz: tcp://RECHNER:PORT (roh) oder rfc2217://RECHNER:PORT (Telnet, RFC 2217)</source>
        <translation>Serial port, or the line of a device server on the network: tcp://HOST:PORT (raw) or rfc2217://HOST:PORT (Telnet, RFC 2217)</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>Info...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Kelvra  ORV-Editor</source>
        <translation>Kelvra  ORV-Editor</translation>
    </message>
    <message>
        <source>vom 7 Dez 2007 / 10:50:53</source>
        <translation>of 7 Dec 2007 / 10:50:53</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TfrmCopyCut</name>
    <message>
        <source>Kelvra ORV-Editor</source>
        <translation>Kelvra ORV-Editor</translation>
    </message>
    <message>
        <source>Was soll mit dem jetzt durch den Rahmen verdeckten Hintergrund beim Verschieben des Rahmens geschehen?</source>
        <translation>What should happen to the background now covered by the frame when the frame is moved?</translation>
    </message>
    <message>
        <source>Hintergrund löschen  (Ausschneiden)</source>
        <translation>Clear the background  (cut)</translation>
    </message>
    <message>
        <source>Hintergrund beibehalten (Kopieren)</source>
        <translation>Keep the background (copy)</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TransferCopy</name>
    <message>
        <source>%1 ist beschädigt und wird nicht gesendet:</source>
        <translation>%1 is damaged, not sent:</translation>
    </message>
</context>
</TS>
