<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Velkor</source>
        <translation>Über Velkor</translation>
    </message>
    <message>
        <source>Version 2.0</source>
        <translation>Version 2.0</translation>
    </message>
    <message>
        <source>An audio spectrum analyzer that shows live sound or wave files as a time series, a spectrum, a spectrogram and a 3-D surface.</source>
        <translation>Ein Audio-Spektrumanalysator, der Live-Klang oder Wave-Dateien als Zeitsignal, Spektrum, Spektrogramm und 3D-Oberfläche zeigt.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>Spectral Line Resolution:</source>
        <translation>Frequenzauflösung:</translation>
    </message>
    <message>
        <source>FFT Size</source>
        <translation>FFT-Länge</translation>
    </message>
    <message>
        <source>Sampling Rate (Hz)</source>
        <translation>Abtastrate (Hz)</translation>
    </message>
    <message>
        <source>Averaging Block Size</source>
        <translation>Mittelungsblöcke</translation>
    </message>
    <message>
        <source>&amp;Smoothing Window...</source>
        <translation>&amp;Fensterfunktion...</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Defaults</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>Offer &amp;larger FFT sizes (4096 to 16384)</source>
        <translation>&amp;Größere FFT-Längen anbieten (4096 bis 16384)</translation>
    </message>
    <message>
        <source>&amp;Precise peak frequency</source>
        <translation>&amp;Präzise Spitzenfrequenz</translation>
    </message>
    <message>
        <source>&amp;Gapless Real Time input</source>
        <translation>&amp;Lückenlose Echtzeit-Eingabe</translation>
    </message>
    <message>
        <source>Smoothing Window</source>
        <translation>Fensterfunktion</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Hanning</source>
        <translation>Hanning</translation>
    </message>
    <message>
        <source>Hamming </source>
        <translation>Hamming</translation>
    </message>
    <message>
        <source>Blackman</source>
        <translation>Blackman</translation>
    </message>
    <message>
        <source>Time Resolution:</source>
        <translation>Zeitauflösung:</translation>
    </message>
    <message>
        <source>Overlap Percentage</source>
        <translation>Überlappung in Prozent</translation>
    </message>
    <message>
        <source>Post Processing mode only.</source>
        <translation>Nur im Modus Nachbearbeitung.</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>Verstärkung</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Gain (dB)</source>
        <translation>Verstärkung (dB)</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Logarithmic</source>
        <translation>Logarithmisch</translation>
    </message>
    <message>
        <source>Plot Range (dB)</source>
        <translation>Darstellungsbereich (dB)</translation>
    </message>
    <message>
        <source>Markers (Hz)</source>
        <translation>Marker (Hz)</translation>
    </message>
    <message>
        <source>Threshold (sample value)</source>
        <translation>Schwelle (Abtastwert)</translation>
    </message>
    <message>
        <source>Enable Trigger</source>
        <translation>Trigger einschalten</translation>
    </message>
    <message>
        <source>Re-Arm after triggering</source>
        <translation>Nach dem Auslösen wieder scharf schalten</translation>
    </message>
    <message>
        <source>Frequency Axis</source>
        <translation>Frequenzachse</translation>
    </message>
    <message>
        <source>&amp;Logarithmic</source>
        <translation>&amp;Logarithmisch</translation>
    </message>
    <message>
        <source>&amp;Fit all bins to the window</source>
        <translation>Alle Frequenzlinien ins &amp;Fenster einpassen</translation>
    </message>
    <message>
        <source>Band:</source>
        <translation>Band:</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spektrum</translation>
    </message>
    <message>
        <source>Marker le&amp;vels</source>
        <translation>Marker&amp;pegel</translation>
    </message>
    <message>
        <source>Cursor reads the ba&amp;r</source>
        <translation>Cursor liest den &amp;Balken</translation>
    </message>
    <message>
        <source>&amp;Peak hold</source>
        <translation>Spitzen&amp;wert halten</translation>
    </message>
    <message>
        <source>Spectrogram</source>
        <translation>Spektrogramm</translation>
    </message>
    <message>
        <source>Co&amp;ntinuous colour map</source>
        <translation>&amp;Kontinuierliche Farbskala</translation>
    </message>
    <message>
        <source>Sampling Precision</source>
        <translation>Abtastauflösung</translation>
    </message>
    <message>
        <source>16 bit</source>
        <translation>16 Bit</translation>
    </message>
    <message>
        <source>8 bit</source>
        <translation>8 Bit</translation>
    </message>
    <message>
        <source>Blocks per Tick</source>
        <translation>Blöcke pro Takt</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>Picture Size (pixels)</source>
        <translation>Bildgröße (Pixel)</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>&amp;View Size</source>
        <translation>&amp;Fenstergröße</translation>
    </message>
    <message>
        <source>A .png or .svg file gets the picture, a .csv file the view&apos;s data.</source>
        <translation>Eine .png- oder .svg-Datei erhält das Bild, eine .csv-Datei die Daten der Ansicht.</translation>
    </message>
    <message>
        <source>Processing Settings</source>
        <translation>Verarbeitungseinstellungen</translation>
    </message>
    <message>
        <source>Window Selection</source>
        <translation>Fensterfunktion wählen</translation>
    </message>
    <message>
        <source>Overlap Processing</source>
        <translation>Überlappende Verarbeitung</translation>
    </message>
    <message>
        <source>Scaling Control</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Markers</source>
        <translation>Marker</translation>
    </message>
    <message>
        <source>Trigger Setup</source>
        <translation>Trigger einrichten</translation>
    </message>
    <message>
        <source>Device Selection</source>
        <translation>Geräteauswahl</translation>
    </message>
    <message>
        <source>Display Options</source>
        <translation>Darstellungsoptionen</translation>
    </message>
    <message>
        <source>Choose Channel</source>
        <translation>Kanal wählen</translation>
    </message>
    <message>
        <source>Post Process Speed</source>
        <translation>Geschwindigkeit der Nachbearbeitung</translation>
    </message>
    <message>
        <source>Export View</source>
        <translation>Ansicht exportieren</translation>
    </message>
    <message>
        <source>Analysis Options</source>
        <translation>Analyseoptionen</translation>
    </message>
    <message>
        <source>Levels and Readout</source>
        <translation>Pegel und Anzeige</translation>
    </message>
    <message>
        <source>Levels in dBFS (0 = full-scale &amp;sine)</source>
        <translation>Pegel in dBFS (0 = Sinus mit &amp;Vollaussteuerung)</translation>
    </message>
    <message>
        <source>Readout while the pointer &amp;moves</source>
        <translation>&amp;Messwert beim Bewegen des Zeigers</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>Wave Files (*.wav)</source>
        <translation>Wave-Dateien (*.wav)</translation>
    </message>
    <message>
        <source>Sound files (*.wav *.w64 *.rf64 *.aif *.aiff *.aifc *.flac *.ogg *.oga *.opus *.mp3 *.au *.snd *.caf)</source>
        <translation>Audiodateien (*.wav *.w64 *.rf64 *.aif *.aiff *.aifc *.flac *.ogg *.oga *.opus *.mp3 *.au *.snd *.caf)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Velkor Help</source>
        <translation>Velkor-Hilfe</translation>
    </message>
</context>
<context>
    <name>MeasuringOffer</name>
    <message>
        <source>Measuring defaults: Hanning window, all bins in view, precise peak, dBFS, readout on hover.</source>
        <translation>Zum Messen: Hanning-Fenster, alle Linien im Bild, genaue Spitze, dBFS, Messwert beim Zeigen.</translation>
    </message>
    <message>
        <source>Turns on together: the Hanning window, all bins fitted to the window, the precise peak, levels in dBFS, the readout on hover, the continuous colour map and Enter as Ok in every dialog. Options &gt; Use Measuring Defaults turns them on or off later; each stays changeable on its own.</source>
        <translation>Schaltet zusammen ein: das Hanning-Fenster, alle Frequenzlinien ins Fenster eingepasst, die genaue Spitzenfrequenz, Pegel in dBFS, den Messwert beim Bewegen des Zeigers, die kontinuierliche Farbskala und die Eingabetaste als OK in jedem Dialog. Optionen &gt; Voreinstellungen zum Messen verwenden schaltet sie später ein oder aus; jede bleibt einzeln änderbar.</translation>
    </message>
    <message>
        <source>Use Measuring Defaults</source>
        <translation>Voreinstellungen zum Messen verwenden</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <translation>Da&amp;tei</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>S&amp;peichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>E&amp;xportieren...</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Printer Se&amp;tup...</source>
        <translation>Drucker&amp;einrichtung...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Ed&amp;it</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Mode</source>
        <translation>&amp;Modus</translation>
    </message>
    <message>
        <source>&amp;Real Time</source>
        <translation>&amp;Echtzeit</translation>
    </message>
    <message>
        <source>R&amp;ecorder</source>
        <translation>&amp;Rekorder</translation>
    </message>
    <message>
        <source>&amp;Post Process</source>
        <translation>&amp;Nachbearbeitung</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Time Series</source>
        <translation>&amp;Zeitsignal</translation>
    </message>
    <message>
        <source>&amp;Spectrum</source>
        <translation>&amp;Spektrum</translation>
    </message>
    <message>
        <source>Spectro&amp;gram</source>
        <translation>Spektro&amp;gramm</translation>
    </message>
    <message>
        <source>3&amp;D Surface</source>
        <translation>3&amp;D-Oberfläche</translation>
    </message>
    <message>
        <source>File O&amp;verview</source>
        <translation>Datei&amp;übersicht</translation>
    </message>
    <message>
        <source>&amp;Clear All</source>
        <translation>&amp;Alle löschen</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>&amp;Vergrößern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;Whole Band</source>
        <translation>Ganzes &amp;Band</translation>
    </message>
    <message>
        <source>Reset &amp;Peak Hold</source>
        <translation>Spitzenwerte zu&amp;rücksetzen</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Settings...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>Sc&amp;aling...</source>
        <translation>&amp;Skalierung...</translation>
    </message>
    <message>
        <source>&amp;Markers...</source>
        <translation>&amp;Marker...</translation>
    </message>
    <message>
        <source>&amp;Overlap...</source>
        <translation>Ü&amp;berlappung...</translation>
    </message>
    <message>
        <source>&amp;Trigger...</source>
        <translation>&amp;Trigger...</translation>
    </message>
    <message>
        <source>&amp;Device...</source>
        <translation>&amp;Gerät...</translation>
    </message>
    <message>
        <source>Dis&amp;play...</source>
        <translation>&amp;Darstellung...</translation>
    </message>
    <message>
        <source>Sp&amp;eed...</source>
        <translation>Gesch&amp;windigkeit...</translation>
    </message>
    <message>
        <source>A&amp;nalysis...</source>
        <translation>A&amp;nalyse...</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>&amp;Überlappend</translation>
    </message>
    <message>
        <source>&amp;Tile</source>
        <translation>&amp;Nebeneinander</translation>
    </message>
    <message>
        <source>Arrange &amp;Icons</source>
        <translation>&amp;Symbole anordnen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber Velkor</translation>
    </message>
    <message>
        <source>&amp;Use Measuring Defaults</source>
        <translation>Voreinstellungen zum Messen &amp;verwenden</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Abbruch</translation>
    </message>
</context>
<context>
    <name>PrintDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>on the %s Printer</source>
        <translation>auf dem Drucker %s</translation>
    </message>
    <message>
        <source>connected to %s</source>
        <translation>angeschlossen an %s</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Printer Setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>Insufficient Memory to continue.  Please close some applications to free up memory.</source>
        <translation>Nicht genügend Arbeitsspeicher, um fortzufahren. Bitte schließen Sie einige Anwendungen, um Speicher freizugeben.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>(secs)</source>
        <translation>(s)</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>(Hz)</source>
        <translation>(Hz)</translation>
    </message>
    <message>
        <source>In</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>(msecs)</source>
        <translation>(ms)</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Running...</source>
        <translation>Läuft...</translation>
    </message>
    <message>
        <source>Recording...</source>
        <translation>Aufnahme...</translation>
    </message>
    <message>
        <source>Waiting for Trigger...</source>
        <translation>Warte auf Trigger...</translation>
    </message>
    <message>
        <source>Playing...</source>
        <translation>Wiedergabe...</translation>
    </message>
    <message>
        <source>FFT: %d pts</source>
        <translation>FFT: %d Pkt.</translation>
    </message>
    <message>
        <source>Failure on SetTimer() - all timers in use. Close some applications and try again.</source>
        <translation>Fehler bei SetTimer(): alle Zeitgeber sind belegt. Schließen Sie einige Anwendungen und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Peak: %ld Hz</source>
        <translation>Spitze: %ld Hz</translation>
    </message>
    <message>
        <source>Sampling: %ld Hz</source>
        <translation>Abtastung: %ld Hz</translation>
    </message>
    <message>
        <source>Sampling Rate must be between %ld Hz and %ld Hz.</source>
        <translation>Die Abtastrate muss zwischen %ld Hz und %ld Hz liegen.</translation>
    </message>
    <message>
        <source>Peak: N/A</source>
        <translation>Spitze: –</translation>
    </message>
    <message>
        <source>Avg:</source>
        <translation>Mittl.:</translation>
    </message>
    <message>
        <source>Gain:</source>
        <translation>Verst.:</translation>
    </message>
    <message>
        <source>Infinite</source>
        <translation>Unendlich</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Gain must be between 0 dB and %d dB</source>
        <translation>Die Verstärkung muss zwischen 0 dB und %d dB liegen</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spektrum</translation>
    </message>
    <message>
        <source>Time Series</source>
        <translation>Zeitsignal</translation>
    </message>
    <message>
        <source>Spectrogram</source>
        <translation>Spektrogramm</translation>
    </message>
    <message>
        <source>3-D Surface</source>
        <translation>3D-Oberfläche</translation>
    </message>
    <message>
        <source>This program requires a 386 or higher CPU</source>
        <translation>Dieses Programm benötigt einen 386er oder neueren Prozessor</translation>
    </message>
    <message>
        <source>Please Open a .WAV file for processing</source>
        <translation>Bitte öffnen Sie eine .WAV-Datei zur Verarbeitung</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Smoothing Windows</source>
        <translation>Fensterfunktionen</translation>
    </message>
    <message>
        <source>Overlap Percentage</source>
        <translation>Überlappung in Prozent</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Markers</source>
        <translation>Marker</translation>
    </message>
    <message>
        <source>Triggering</source>
        <translation>Triggerung</translation>
    </message>
    <message>
        <source>Device Options</source>
        <translation>Geräteoptionen</translation>
    </message>
    <message>
        <source>Sampling Rate must be 11025 Hz</source>
        <translation>Die Abtastrate muss 11025 Hz betragen</translation>
    </message>
    <message>
        <source>Sampling Rate must be either 11025 or 22050 Hz</source>
        <translation>Die Abtastrate muss entweder 11025 oder 22050 Hz betragen</translation>
    </message>
    <message>
        <source>Sampling Rate must be either 11025, 22050 or 44100 Hz</source>
        <translation>Die Abtastrate muss 11025, 22050 oder 44100 Hz betragen</translation>
    </message>
    <message>
        <source>The Sound Blaster 16 card only supports 228 discrete sampling rates between 5,000Hz and 45,000Hz. Your selected rate of %ld will be changed to %ld Hz (the nearest supported rate).</source>
        <translation>Die Sound-Blaster-16-Karte unterstützt nur 228 einzelne Abtastraten zwischen 5000 Hz und 45000 Hz. Die gewählte Rate von %ld wird auf %ld Hz geändert (die nächste unterstützte Rate).</translation>
    </message>
    <message>
        <source>Overlap Percentage must be between 0 and 99%</source>
        <translation>Die Überlappung muss zwischen 0 und 99 % liegen</translation>
    </message>
    <message>
        <source>Plot Range must be between %d dB and %d dB</source>
        <translation>Der Darstellungsbereich muss zwischen %d dB und %d dB liegen</translation>
    </message>
    <message>
        <source>Threshold must be between %ld and %ld</source>
        <translation>Die Schwelle muss zwischen %ld und %ld liegen</translation>
    </message>
    <message>
        <source>Cannot access the sound board because a Sound driver is not installed.  Use the driver option in Control Panel to install a driver</source>
        <translation>Auf die Soundkarte kann nicht zugegriffen werden, weil kein Soundtreiber installiert ist. Installieren Sie einen Treiber über die Treiberoption der Systemsteuerung</translation>
    </message>
    <message>
        <source>milliseconds</source>
        <translation>Millisekunden</translation>
    </message>
    <message>
        <source>Failure accessing sound device.</source>
        <translation>Fehler beim Zugriff auf das Audiogerät.</translation>
    </message>
    <message>
        <source>Max recording length = %d seconds...</source>
        <translation>Maximale Aufnahmedauer = %d Sekunden...</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>The Sound Board is in use by another application (e.g. Sound Recorder).  Either interrupt the application or wait until the device is free and then try again.</source>
        <translation>Die Soundkarte wird von einer anderen Anwendung benutzt (z. B. vom Audiorekorder). Beenden Sie diese Anwendung oder warten Sie, bis das Gerät frei ist, und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The Sound Board does not support the selected Sampling Rate.  Rate must be between %ld Hz and %ld Hz.</source>
        <translation>Die Soundkarte unterstützt die gewählte Abtastrate nicht. Die Rate muss zwischen %ld Hz und %ld Hz liegen.</translation>
    </message>
    <message>
        <source>The wave file format is invalid</source>
        <translation>Das Format der Wave-Datei ist ungültig</translation>
    </message>
    <message>
        <source>Failure writing wave file.</source>
        <translation>Fehler beim Schreiben der Wave-Datei.</translation>
    </message>
    <message>
        <source>Stereo files are not supported.</source>
        <translation>Stereodateien werden nicht unterstützt.</translation>
    </message>
    <message>
        <source>Insufficient memory to load wave data.  %ld bytes needed.</source>
        <translation>Nicht genügend Speicher zum Laden der Wave-Daten. %ld Byte werden benötigt.</translation>
    </message>
    <message>
        <source>File has changed. Save file before closing?</source>
        <translation>Die Datei wurde geändert. Vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Failure Opening file: %s</source>
        <translation>Fehler beim Öffnen der Datei: %s</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>The page could not be printed on %s.</source>
        <translation>Die Seite konnte nicht auf %s gedruckt werden.</translation>
    </message>
    <message>
        <source>This sound file is not supported: %s.</source>
        <translation>Diese Audiodatei wird nicht unterstützt: %s.</translation>
    </message>
    <message>
        <source>Channel %d is not in the file; it has %d channel(s).</source>
        <translation>Kanal %d ist nicht in der Datei; sie hat %d Kanal/Kanäle.</translation>
    </message>
    <message>
        <source>The file is too long to load: %llu bytes of samples.</source>
        <translation>Die Datei ist zu lang zum Laden: %llu Byte an Abtastwerten.</translation>
    </message>
    <message>
        <source>A converted file is not saved over the file it came from. Choose another name.</source>
        <translation>Eine umgewandelte Datei wird nicht über ihre Quelldatei gespeichert. Wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>The file has %d channels. Analyse:</source>
        <translation>Die Datei hat %d Kanäle. Analysieren:</translation>
    </message>
    <message>
        <source>Mix of all channels</source>
        <translation>Mischung aller Kanäle</translation>
    </message>
    <message>
        <source>Channel %d</source>
        <translation>Kanal %d</translation>
    </message>
    <message>
        <source>cut short</source>
        <translation>abgeschnitten</translation>
    </message>
    <message>
        <source>Sound Files</source>
        <translation>Audiodateien</translation>
    </message>
    <message>
        <source>Run (Alt+R)</source>
        <translation>Start (Alt+R)</translation>
    </message>
    <message>
        <source>Stop (Alt+S)</source>
        <translation>Stopp (Alt+S)</translation>
    </message>
    <message>
        <source>Record (Alt+R)</source>
        <translation>Aufnahme (Alt+R)</translation>
    </message>
    <message>
        <source>Play (Alt+P)</source>
        <translation>Wiedergabe (Alt+P)</translation>
    </message>
    <message>
        <source>Rewind to the start (Alt+E)</source>
        <translation>Zurück zum Anfang (Alt+E)</translation>
    </message>
    <message>
        <source>Forward to the end (Alt+D)</source>
        <translation>Vor zum Ende (Alt+D)</translation>
    </message>
    <message>
        <source>Blocks averaged</source>
        <translation>Gemittelte Blöcke</translation>
    </message>
    <message>
        <source>Display gain in dB</source>
        <translation>Anzeigeverstärkung in dB</translation>
    </message>
    <message>
        <source>Position in the file</source>
        <translation>Position in der Datei</translation>
    </message>
    <message>
        <source>Display Options</source>
        <translation>Darstellungsoptionen</translation>
    </message>
    <message>
        <source>No sound server</source>
        <translation>Kein Soundserver</translation>
    </message>
    <message>
        <source>No sound server answers: its inputs and outputs cannot be used until it is back (the next Run asks again). The Signal Generator works meanwhile.</source>
        <translation>Kein Soundserver antwortet: Seine Ein- und Ausgänge sind erst wieder nutzbar, wenn er zurück ist (der nächste Start fragt erneut). Der Signalgenerator funktioniert solange weiter.</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>As fast as possible</source>
        <translation>So schnell wie möglich</translation>
    </message>
    <message>
        <source>File Overview</source>
        <translation>Dateiübersicht</translation>
    </message>
    <message>
        <source>Computing the overview... %d %%</source>
        <translation>Übersicht wird berechnet... %d %%</translation>
    </message>
    <message>
        <source>Open a wave file to see all of it here</source>
        <translation>Öffnen Sie eine Wave-Datei, um sie hier ganz zu sehen</translation>
    </message>
    <message>
        <source>Cannot write %s.</source>
        <translation>%s kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>No memory for a picture of %d x %d pixels.</source>
        <translation>Kein Speicher für ein Bild von %d × %d Pixeln.</translation>
    </message>
    <message>
        <source>The %s view has no data to export as CSV.</source>
        <translation>Die Ansicht %s hat keine Daten für den CSV-Export.</translation>
    </message>
    <message>
        <source>Export needs a file name ending in .png, .svg or .csv.</source>
        <translation>Der Export braucht einen Dateinamen, der auf .png, .svg oder .csv endet.</translation>
    </message>
    <message>
        <source>Export View</source>
        <translation>Ansicht exportieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Width and height must be between %d and %d pixels.</source>
        <translation>Breite und Höhe müssen zwischen %d und %d Pixeln liegen.</translation>
    </message>
    <message>
        <source>Analysis Options</source>
        <translation>Analyseoptionen</translation>
    </message>
    <message>
        <source>Peak: %.1f Hz</source>
        <translation>Spitze: %.1f Hz</translation>
    </message>
    <message>
        <source>Cannot read %s: %s.</source>
        <translation>%s kann nicht gelesen werden: %s.</translation>
    </message>
    <message>
        <source>header repaired</source>
        <translation>Kopfdaten repariert</translation>
    </message>
    <message>
        <source>header repaired: block align %u, read as %u</source>
        <translation>Kopfdaten repariert: Blockausrichtung %u, gelesen als %u</translation>
    </message>
    <message>
        <source>header repaired: 0 bits per sample, read as %d-bit</source>
        <translation>Kopfdaten repariert: 0 Bit pro Abtastwert, gelesen als %d Bit</translation>
    </message>
    <message>
        <source>damaged tag: %llu bytes skipped to the first frame</source>
        <translation>beschädigtes Tag: %llu Bytes bis zum ersten Frame übersprungen</translation>
    </message>
    <message>
        <source>damaged tag skipped</source>
        <translation>beschädigtes Tag übersprungen</translation>
    </message>
    <message>
        <source>not a sound file</source>
        <translation>keine Tondatei</translation>
    </message>
    <message>
        <source>no audio stream</source>
        <translation>kein Tonstrom</translation>
    </message>
    <message>
        <source>no samples</source>
        <translation>keine Abtastwerte</translation>
    </message>
    <message>
        <source>a read error stopped the decoder</source>
        <translation>ein Lesefehler hat den Decoder angehalten</translation>
    </message>
    <message>
        <source>a folder, not a file</source>
        <translation>ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>Cannot write %s: %s.</source>
        <translation>%s kann nicht geschrieben werden: %s.</translation>
    </message>
    <message>
        <source>The settings could not be saved in %s: %s.</source>
        <translation>Die Einstellungen konnten nicht in %s gespeichert werden: %s.</translation>
    </message>
    <message>
        <source>A recording that was not saved was found: %s long, made %s.

Save it to a file, open it, or discard it?</source>
        <translation>Eine nicht gespeicherte Aufnahme wurde gefunden: %s lang, aufgenommen %s.

In eine Datei speichern, öffnen oder verwerfen?</translation>
    </message>
    <message>
        <source>Unsaved Recording</source>
        <translation>Nicht gespeicherte Aufnahme</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Speichern...</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Verwerfen</translation>
    </message>
    <message>
        <source>The recording journal %s cannot be made: %s. The recording goes on in memory only, unprotected against a crash; save it to keep it.</source>
        <translation>Das Aufnahmeprotokoll %s kann nicht angelegt werden: %s. Die Aufnahme geht nur im Speicher weiter, ungeschützt gegen einen Absturz; speichern Sie sie, um sie zu behalten.</translation>
    </message>
    <message>
        <source>The recording journal %s cannot be written: %s. The recording goes on in memory only, unprotected against a crash; save it to keep it.</source>
        <translation>Das Aufnahmeprotokoll %s kann nicht geschrieben werden: %s. Die Aufnahme geht nur im Speicher weiter, ungeschützt gegen einen Absturz; speichern Sie sie, um sie zu behalten.</translation>
    </message>
    <message>
        <source>dBFS</source>
        <translation>dBFS</translation>
    </message>
</context>
</TS>
