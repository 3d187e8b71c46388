<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Velkor</source>
        <translation>À propos de Velkor</translation>
    </message>
    <message>
        <source>Version 2.0</source>
        <translation>Version 2.0</translation>
    </message>
    <message>
        <source>An audio spectrum analyzer that shows live sound or wave files as a time series, a spectrum, a spectrogram and a 3-D surface.</source>
        <translation>Un analyseur de spectre audio qui affiche le son en direct ou des fichiers wave sous forme de signal temporel, de spectre, de spectrogramme et de surface 3D.</translation>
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
        <translation>Résolution fréquentielle :</translation>
    </message>
    <message>
        <source>FFT Size</source>
        <translation>Taille FFT</translation>
    </message>
    <message>
        <source>Sampling Rate (Hz)</source>
        <translation>Fréquence d&apos;échantillonnage (Hz)</translation>
    </message>
    <message>
        <source>Averaging Block Size</source>
        <translation>Blocs moyennés</translation>
    </message>
    <message>
        <source>&amp;Smoothing Window...</source>
        <translation>&amp;Fenêtre de pondération...</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>&amp;Defaults</source>
        <translation>Par &amp;défaut</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>Offer &amp;larger FFT sizes (4096 to 16384)</source>
        <translation>Proposer des tailles FFT &amp;plus grandes (4096 à 16384)</translation>
    </message>
    <message>
        <source>&amp;Precise peak frequency</source>
        <translation>Fréquence de &amp;crête précise</translation>
    </message>
    <message>
        <source>&amp;Gapless Real Time input</source>
        <translation>Entrée &amp;temps réel sans interruption</translation>
    </message>
    <message>
        <source>Smoothing Window</source>
        <translation>Fenêtre de pondération</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>Rectangulaire</translation>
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
        <translation>Résolution temporelle :</translation>
    </message>
    <message>
        <source>Overlap Percentage</source>
        <translation>Recouvrement en pourcentage</translation>
    </message>
    <message>
        <source>Post Processing mode only.</source>
        <translation>En mode post-traitement uniquement.</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>Gain (dB)</source>
        <translation>Gain (dB)</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linéaire</translation>
    </message>
    <message>
        <source>Logarithmic</source>
        <translation>Logarithmique</translation>
    </message>
    <message>
        <source>Plot Range (dB)</source>
        <translation>Plage affichée (dB)</translation>
    </message>
    <message>
        <source>Markers (Hz)</source>
        <translation>Marqueurs (Hz)</translation>
    </message>
    <message>
        <source>Threshold (sample value)</source>
        <translation>Seuil (valeur d&apos;échantillon)</translation>
    </message>
    <message>
        <source>Enable Trigger</source>
        <translation>Activer le déclenchement</translation>
    </message>
    <message>
        <source>Re-Arm after triggering</source>
        <translation>Réarmer après le déclenchement</translation>
    </message>
    <message>
        <source>Frequency Axis</source>
        <translation>Axe des fréquences</translation>
    </message>
    <message>
        <source>&amp;Logarithmic</source>
        <translation>Échelle &amp;logarithmique</translation>
    </message>
    <message>
        <source>&amp;Fit all bins to the window</source>
        <translation>A&amp;juster toutes les raies à la fenêtre</translation>
    </message>
    <message>
        <source>Band:</source>
        <translation>Bande :</translation>
    </message>
    <message>
        <source>to</source>
        <translation>à</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spectre</translation>
    </message>
    <message>
        <source>Marker le&amp;vels</source>
        <translation>Ni&amp;veaux des marqueurs</translation>
    </message>
    <message>
        <source>Cursor reads the ba&amp;r</source>
        <translation>Le curseur lit la ba&amp;rre</translation>
    </message>
    <message>
        <source>&amp;Peak hold</source>
        <translation>&amp;Maintien des crêtes</translation>
    </message>
    <message>
        <source>Spectrogram</source>
        <translation>Spectrogramme</translation>
    </message>
    <message>
        <source>Co&amp;ntinuous colour map</source>
        <translation>Palette de couleurs &amp;continue</translation>
    </message>
    <message>
        <source>Sampling Precision</source>
        <translation>Résolution d&apos;échantillonnage</translation>
    </message>
    <message>
        <source>16 bit</source>
        <translation>16 bits</translation>
    </message>
    <message>
        <source>8 bit</source>
        <translation>8 bits</translation>
    </message>
    <message>
        <source>Blocks per Tick</source>
        <translation>Blocs par cycle</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Fichier :</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Parcourir...</translation>
    </message>
    <message>
        <source>Picture Size (pixels)</source>
        <translation>Taille de l&apos;image (pixels)</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Largeur :</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Hauteur :</translation>
    </message>
    <message>
        <source>&amp;View Size</source>
        <translation>&amp;Taille de la vue</translation>
    </message>
    <message>
        <source>A .png or .svg file gets the picture, a .csv file the view&apos;s data.</source>
        <translation>Un fichier .png ou .svg reçoit l&apos;image, un fichier .csv les données de la vue.</translation>
    </message>
    <message>
        <source>Processing Settings</source>
        <translation>Réglages du traitement</translation>
    </message>
    <message>
        <source>Window Selection</source>
        <translation>Choix de la fenêtre</translation>
    </message>
    <message>
        <source>Overlap Processing</source>
        <translation>Traitement avec recouvrement</translation>
    </message>
    <message>
        <source>Scaling Control</source>
        <translation>Réglage de l&apos;échelle</translation>
    </message>
    <message>
        <source>Markers</source>
        <translation>Marqueurs</translation>
    </message>
    <message>
        <source>Trigger Setup</source>
        <translation>Réglage du déclenchement</translation>
    </message>
    <message>
        <source>Device Selection</source>
        <translation>Choix du périphérique</translation>
    </message>
    <message>
        <source>Display Options</source>
        <translation>Options d&apos;affichage</translation>
    </message>
    <message>
        <source>Choose Channel</source>
        <translation>Choisir le canal</translation>
    </message>
    <message>
        <source>Post Process Speed</source>
        <translation>Vitesse du post-traitement</translation>
    </message>
    <message>
        <source>Export View</source>
        <translation>Exporter la vue</translation>
    </message>
    <message>
        <source>Analysis Options</source>
        <translation>Options d&apos;analyse</translation>
    </message>
    <message>
        <source>Levels and Readout</source>
        <translation>Niveaux et lecture</translation>
    </message>
    <message>
        <source>Levels in dBFS (0 = full-scale &amp;sine)</source>
        <translation>Niveaux en dBFS (0 = &amp;sinus à pleine échelle)</translation>
    </message>
    <message>
        <source>Readout while the pointer &amp;moves</source>
        <translation>Lecture au &amp;passage du pointeur</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>Wave Files (*.wav)</source>
        <translation>Fichiers wave (*.wav)</translation>
    </message>
    <message>
        <source>Sound files (*.wav *.w64 *.rf64 *.aif *.aiff *.aifc *.flac *.ogg *.oga *.opus *.mp3 *.au *.snd *.caf)</source>
        <translation>Fichiers audio (*.wav *.w64 *.rf64 *.aif *.aiff *.aifc *.flac *.ogg *.oga *.opus *.mp3 *.au *.snd *.caf)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Velkor Help</source>
        <translation>Aide de Velkor</translation>
    </message>
</context>
<context>
    <name>MeasuringOffer</name>
    <message>
        <source>Measuring defaults: Hanning window, all bins in view, precise peak, dBFS, readout on hover.</source>
        <translation>Réglages de mesure : fenêtre de Hanning, toutes les raies visibles, crête précise, dBFS, lecture au passage.</translation>
    </message>
    <message>
        <source>Turns on together: the Hanning window, all bins fitted to the window, the precise peak, levels in dBFS, the readout on hover, the continuous colour map and Enter as Ok in every dialog. Options &gt; Use Measuring Defaults turns them on or off later; each stays changeable on its own.</source>
        <translation>Active ensemble : la fenêtre de Hanning, toutes les raies ajustées à la fenêtre, la crête précise, les niveaux en dBFS, la lecture au passage du pointeur, la palette de couleurs continue et la touche Entrée comme OK dans chaque boîte. Options &gt; Utiliser les réglages de mesure les active ou les désactive plus tard ; chacun reste modifiable seul.</translation>
    </message>
    <message>
        <source>Use Measuring Defaults</source>
        <translation>Utiliser les réglages de mesure</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Pas maintenant</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Enregistrer &amp;sous...</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>E&amp;xporter...</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimer</translation>
    </message>
    <message>
        <source>Printer Se&amp;tup...</source>
        <translation>&amp;Configuration de l&apos;imprimante...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Ed&amp;it</source>
        <translation>Édi&amp;tion</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>&amp;Mode</source>
        <translation>&amp;Mode</translation>
    </message>
    <message>
        <source>&amp;Real Time</source>
        <translation>&amp;Temps réel</translation>
    </message>
    <message>
        <source>R&amp;ecorder</source>
        <translation>&amp;Enregistreur</translation>
    </message>
    <message>
        <source>&amp;Post Process</source>
        <translation>&amp;Post-traitement</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>&amp;Time Series</source>
        <translation>Signal &amp;temporel</translation>
    </message>
    <message>
        <source>&amp;Spectrum</source>
        <translation>&amp;Spectre</translation>
    </message>
    <message>
        <source>Spectro&amp;gram</source>
        <translation>Spectro&amp;gramme</translation>
    </message>
    <message>
        <source>3&amp;D Surface</source>
        <translation>Surface &amp;3D</translation>
    </message>
    <message>
        <source>File O&amp;verview</source>
        <translation>&amp;Vue d&apos;ensemble du fichier</translation>
    </message>
    <message>
        <source>&amp;Clear All</source>
        <translation>Tout &amp;effacer</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Zoom &amp;avant</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Zoom a&amp;rrière</translation>
    </message>
    <message>
        <source>&amp;Whole Band</source>
        <translation>&amp;Bande entière</translation>
    </message>
    <message>
        <source>Reset &amp;Peak Hold</source>
        <translation>Réinitialiser le maintien des &amp;crêtes</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Settings...</source>
        <translation>&amp;Réglages...</translation>
    </message>
    <message>
        <source>Sc&amp;aling...</source>
        <translation>É&amp;chelle...</translation>
    </message>
    <message>
        <source>&amp;Markers...</source>
        <translation>&amp;Marqueurs...</translation>
    </message>
    <message>
        <source>&amp;Overlap...</source>
        <translation>Rec&amp;ouvrement...</translation>
    </message>
    <message>
        <source>&amp;Trigger...</source>
        <translation>&amp;Déclenchement...</translation>
    </message>
    <message>
        <source>&amp;Device...</source>
        <translation>&amp;Périphérique...</translation>
    </message>
    <message>
        <source>Dis&amp;play...</source>
        <translation>&amp;Affichage...</translation>
    </message>
    <message>
        <source>Sp&amp;eed...</source>
        <translation>&amp;Vitesse...</translation>
    </message>
    <message>
        <source>A&amp;nalysis...</source>
        <translation>A&amp;nalyse...</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>Fe&amp;nêtre</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>&amp;Cascade</translation>
    </message>
    <message>
        <source>&amp;Tile</source>
        <translation>&amp;Mosaïque</translation>
    </message>
    <message>
        <source>Arrange &amp;Icons</source>
        <translation>&amp;Réorganiser les icônes</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;ide</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos de Velkor</translation>
    </message>
    <message>
        <source>&amp;Use Measuring Defaults</source>
        <translation>&amp;Utiliser les réglages de mesure</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
</context>
<context>
    <name>PrintDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>on the %s Printer</source>
        <translation>sur l&apos;imprimante %s</translation>
    </message>
    <message>
        <source>connected to %s</source>
        <translation>connectée à %s</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Printer Setup</source>
        <translation>Configuration de l&apos;imprimante</translation>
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
        <translation>Mémoire insuffisante pour continuer. Veuillez fermer quelques applications pour libérer de la mémoire.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Temps</translation>
    </message>
    <message>
        <source>(secs)</source>
        <translation>(s)</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Fréquence</translation>
    </message>
    <message>
        <source>(Hz)</source>
        <translation>(Hz)</translation>
    </message>
    <message>
        <source>In</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Arrière</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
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
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Running...</source>
        <translation>En cours...</translation>
    </message>
    <message>
        <source>Recording...</source>
        <translation>Enregistrement...</translation>
    </message>
    <message>
        <source>Waiting for Trigger...</source>
        <translation>Déclencheur armé...</translation>
    </message>
    <message>
        <source>Playing...</source>
        <translation>Lecture...</translation>
    </message>
    <message>
        <source>FFT: %d pts</source>
        <translation>FFT : %d pts</translation>
    </message>
    <message>
        <source>Failure on SetTimer() - all timers in use. Close some applications and try again.</source>
        <translation>Échec de SetTimer() : toutes les minuteries sont utilisées. Fermez quelques applications et réessayez.</translation>
    </message>
    <message>
        <source>Peak: %ld Hz</source>
        <translation>Crête : %ld Hz</translation>
    </message>
    <message>
        <source>Sampling: %ld Hz</source>
        <translation>Échant. : %ld Hz</translation>
    </message>
    <message>
        <source>Sampling Rate must be between %ld Hz and %ld Hz.</source>
        <translation>La fréquence d&apos;échantillonnage doit être comprise entre %ld Hz et %ld Hz.</translation>
    </message>
    <message>
        <source>Peak: N/A</source>
        <translation>Crête : –</translation>
    </message>
    <message>
        <source>Avg:</source>
        <translation>Moy. :</translation>
    </message>
    <message>
        <source>Gain:</source>
        <translation>Gain :</translation>
    </message>
    <message>
        <source>Infinite</source>
        <translation>Infini</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Gain must be between 0 dB and %d dB</source>
        <translation>Le gain doit être compris entre 0 dB et %d dB</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spectre</translation>
    </message>
    <message>
        <source>Time Series</source>
        <translation>Signal temporel</translation>
    </message>
    <message>
        <source>Spectrogram</source>
        <translation>Spectrogramme</translation>
    </message>
    <message>
        <source>3-D Surface</source>
        <translation>Surface 3D</translation>
    </message>
    <message>
        <source>This program requires a 386 or higher CPU</source>
        <translation>Ce programme nécessite un processeur 386 ou supérieur</translation>
    </message>
    <message>
        <source>Please Open a .WAV file for processing</source>
        <translation>Veuillez ouvrir un fichier .WAV à traiter</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Smoothing Windows</source>
        <translation>Fenêtres de pondération</translation>
    </message>
    <message>
        <source>Overlap Percentage</source>
        <translation>Recouvrement en pourcentage</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Markers</source>
        <translation>Marqueurs</translation>
    </message>
    <message>
        <source>Triggering</source>
        <translation>Déclenchement</translation>
    </message>
    <message>
        <source>Device Options</source>
        <translation>Options du périphérique</translation>
    </message>
    <message>
        <source>Sampling Rate must be 11025 Hz</source>
        <translation>La fréquence d&apos;échantillonnage doit être de 11025 Hz</translation>
    </message>
    <message>
        <source>Sampling Rate must be either 11025 or 22050 Hz</source>
        <translation>La fréquence d&apos;échantillonnage doit être de 11025 ou 22050 Hz</translation>
    </message>
    <message>
        <source>Sampling Rate must be either 11025, 22050 or 44100 Hz</source>
        <translation>La fréquence d&apos;échantillonnage doit être de 11025, 22050 ou 44100 Hz</translation>
    </message>
    <message>
        <source>The Sound Blaster 16 card only supports 228 discrete sampling rates between 5,000Hz and 45,000Hz. Your selected rate of %ld will be changed to %ld Hz (the nearest supported rate).</source>
        <translation>La carte Sound Blaster 16 ne prend en charge que 228 fréquences d&apos;échantillonnage distinctes entre 5000 Hz et 45000 Hz. La fréquence choisie de %ld sera remplacée par %ld Hz (la plus proche prise en charge).</translation>
    </message>
    <message>
        <source>Overlap Percentage must be between 0 and 99%</source>
        <translation>Le recouvrement doit être compris entre 0 et 99 %</translation>
    </message>
    <message>
        <source>Plot Range must be between %d dB and %d dB</source>
        <translation>La plage affichée doit être comprise entre %d dB et %d dB</translation>
    </message>
    <message>
        <source>Threshold must be between %ld and %ld</source>
        <translation>Le seuil doit être compris entre %ld et %ld</translation>
    </message>
    <message>
        <source>Cannot access the sound board because a Sound driver is not installed.  Use the driver option in Control Panel to install a driver</source>
        <translation>Impossible d&apos;accéder à la carte son : aucun pilote audio n&apos;est installé. Utilisez l&apos;option des pilotes du panneau de configuration pour en installer un</translation>
    </message>
    <message>
        <source>milliseconds</source>
        <translation>millisecondes</translation>
    </message>
    <message>
        <source>Failure accessing sound device.</source>
        <translation>Échec de l&apos;accès au périphérique audio.</translation>
    </message>
    <message>
        <source>Max recording length = %d seconds...</source>
        <translation>Durée d&apos;enregistrement maximale = %d secondes...</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>The Sound Board is in use by another application (e.g. Sound Recorder).  Either interrupt the application or wait until the device is free and then try again.</source>
        <translation>La carte son est utilisée par une autre application (p. ex. le magnétophone). Interrompez cette application ou attendez que le périphérique soit libre, puis réessayez.</translation>
    </message>
    <message>
        <source>The Sound Board does not support the selected Sampling Rate.  Rate must be between %ld Hz and %ld Hz.</source>
        <translation>La carte son ne prend pas en charge la fréquence d&apos;échantillonnage choisie. Elle doit être comprise entre %ld Hz et %ld Hz.</translation>
    </message>
    <message>
        <source>The wave file format is invalid</source>
        <translation>Le format du fichier wave n&apos;est pas valide</translation>
    </message>
    <message>
        <source>Failure writing wave file.</source>
        <translation>Échec de l&apos;écriture du fichier wave.</translation>
    </message>
    <message>
        <source>Stereo files are not supported.</source>
        <translation>Les fichiers stéréo ne sont pas pris en charge.</translation>
    </message>
    <message>
        <source>Insufficient memory to load wave data.  %ld bytes needed.</source>
        <translation>Mémoire insuffisante pour charger les données wave. %ld octets nécessaires.</translation>
    </message>
    <message>
        <source>File has changed. Save file before closing?</source>
        <translation>Le fichier a été modifié. L&apos;enregistrer avant de le fermer ?</translation>
    </message>
    <message>
        <source>Failure Opening file: %s</source>
        <translation>Échec de l&apos;ouverture du fichier : %s</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Ouvrir un fichier</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Enregistrer le fichier</translation>
    </message>
    <message>
        <source>The page could not be printed on %s.</source>
        <translation>La page n&apos;a pas pu être imprimée sur %s.</translation>
    </message>
    <message>
        <source>This sound file is not supported: %s.</source>
        <translation>Ce fichier audio n&apos;est pas pris en charge : %s.</translation>
    </message>
    <message>
        <source>Channel %d is not in the file; it has %d channel(s).</source>
        <translation>Le canal %d n&apos;existe pas dans le fichier ; il en a %d.</translation>
    </message>
    <message>
        <source>The file is too long to load: %llu bytes of samples.</source>
        <translation>Le fichier est trop long pour être chargé : %llu octets d&apos;échantillons.</translation>
    </message>
    <message>
        <source>A converted file is not saved over the file it came from. Choose another name.</source>
        <translation>Un fichier converti n&apos;est pas enregistré par-dessus son fichier d&apos;origine. Choisissez un autre nom.</translation>
    </message>
    <message>
        <source>The file has %d channels. Analyse:</source>
        <translation>Le fichier a %d canaux. Analyser :</translation>
    </message>
    <message>
        <source>Mix of all channels</source>
        <translation>Mélange de tous les canaux</translation>
    </message>
    <message>
        <source>Channel %d</source>
        <translation>Canal %d</translation>
    </message>
    <message>
        <source>cut short</source>
        <translation>tronqué</translation>
    </message>
    <message>
        <source>Sound Files</source>
        <translation>Fichiers audio</translation>
    </message>
    <message>
        <source>Run (Alt+R)</source>
        <translation>Lancer (Alt+R)</translation>
    </message>
    <message>
        <source>Stop (Alt+S)</source>
        <translation>Arrêter (Alt+S)</translation>
    </message>
    <message>
        <source>Record (Alt+R)</source>
        <translation>Enregistrer (Alt+R)</translation>
    </message>
    <message>
        <source>Play (Alt+P)</source>
        <translation>Lire (Alt+P)</translation>
    </message>
    <message>
        <source>Rewind to the start (Alt+E)</source>
        <translation>Revenir au début (Alt+E)</translation>
    </message>
    <message>
        <source>Forward to the end (Alt+D)</source>
        <translation>Aller à la fin (Alt+D)</translation>
    </message>
    <message>
        <source>Blocks averaged</source>
        <translation>Blocs moyennés</translation>
    </message>
    <message>
        <source>Display gain in dB</source>
        <translation>Gain d&apos;affichage en dB</translation>
    </message>
    <message>
        <source>Position in the file</source>
        <translation>Position dans le fichier</translation>
    </message>
    <message>
        <source>Display Options</source>
        <translation>Options d&apos;affichage</translation>
    </message>
    <message>
        <source>No sound server</source>
        <translation>Aucun serveur audio</translation>
    </message>
    <message>
        <source>No sound server answers: its inputs and outputs cannot be used until it is back (the next Run asks again). The Signal Generator works meanwhile.</source>
        <translation>Aucun serveur audio ne répond : ses entrées et sorties sont inutilisables jusqu&apos;à son retour (le prochain lancement le redemande). Le générateur de signaux fonctionne en attendant.</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>As fast as possible</source>
        <translation>Aussi vite que possible</translation>
    </message>
    <message>
        <source>File Overview</source>
        <translation>Vue d&apos;ensemble du fichier</translation>
    </message>
    <message>
        <source>Computing the overview... %d %%</source>
        <translation>Calcul de la vue d&apos;ensemble... %d %%</translation>
    </message>
    <message>
        <source>Open a wave file to see all of it here</source>
        <translation>Ouvrez un fichier wave pour le voir ici en entier</translation>
    </message>
    <message>
        <source>Cannot write %s.</source>
        <translation>Impossible d&apos;écrire %s.</translation>
    </message>
    <message>
        <source>No memory for a picture of %d x %d pixels.</source>
        <translation>Pas assez de mémoire pour une image de %d × %d pixels.</translation>
    </message>
    <message>
        <source>The %s view has no data to export as CSV.</source>
        <translation>La vue %s n&apos;a aucune donnée à exporter en CSV.</translation>
    </message>
    <message>
        <source>Export needs a file name ending in .png, .svg or .csv.</source>
        <translation>L&apos;exportation demande un nom de fichier se terminant par .png, .svg ou .csv.</translation>
    </message>
    <message>
        <source>Export View</source>
        <translation>Exporter la vue</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportation</translation>
    </message>
    <message>
        <source>Width and height must be between %d and %d pixels.</source>
        <translation>La largeur et la hauteur doivent être comprises entre %d et %d pixels.</translation>
    </message>
    <message>
        <source>Analysis Options</source>
        <translation>Options d&apos;analyse</translation>
    </message>
    <message>
        <source>Peak: %.1f Hz</source>
        <translation>Crête : %.1f Hz</translation>
    </message>
    <message>
        <source>Cannot read %s: %s.</source>
        <translation>Impossible de lire %s : %s.</translation>
    </message>
    <message>
        <source>header repaired</source>
        <translation>en-tête réparé</translation>
    </message>
    <message>
        <source>header repaired: block align %u, read as %u</source>
        <translation>en-tête réparé : alignement de bloc %u, lu comme %u</translation>
    </message>
    <message>
        <source>header repaired: 0 bits per sample, read as %d-bit</source>
        <translation>en-tête réparé : 0 bit par échantillon, lu en %d bits</translation>
    </message>
    <message>
        <source>damaged tag: %llu bytes skipped to the first frame</source>
        <translation>étiquette endommagée : %llu octets sautés jusqu’à la première trame</translation>
    </message>
    <message>
        <source>damaged tag skipped</source>
        <translation>étiquette endommagée sautée</translation>
    </message>
    <message>
        <source>not a sound file</source>
        <translation>pas un fichier son</translation>
    </message>
    <message>
        <source>no audio stream</source>
        <translation>aucun flux audio</translation>
    </message>
    <message>
        <source>no samples</source>
        <translation>aucun échantillon</translation>
    </message>
    <message>
        <source>a read error stopped the decoder</source>
        <translation>une erreur de lecture a arrêté le décodeur</translation>
    </message>
    <message>
        <source>a folder, not a file</source>
        <translation>un dossier, pas un fichier</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>Cannot write %s: %s.</source>
        <translation>Impossible d&apos;écrire %s : %s.</translation>
    </message>
    <message>
        <source>The settings could not be saved in %s: %s.</source>
        <translation>Les réglages n&apos;ont pas pu être enregistrés dans %s : %s.</translation>
    </message>
    <message>
        <source>A recording that was not saved was found: %s long, made %s.

Save it to a file, open it, or discard it?</source>
        <translation>Un enregistrement non sauvegardé a été trouvé : durée %s, fait le %s.

L&apos;enregistrer dans un fichier, l&apos;ouvrir ou l&apos;abandonner ?</translation>
    </message>
    <message>
        <source>Unsaved Recording</source>
        <translation>Enregistrement non sauvegardé</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Enregistrer...</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Abandonner</translation>
    </message>
    <message>
        <source>The recording journal %s cannot be made: %s. The recording goes on in memory only, unprotected against a crash; save it to keep it.</source>
        <translation>Le journal d&apos;enregistrement %s ne peut pas être créé : %s. L&apos;enregistrement se poursuit en mémoire seulement, sans protection contre un plantage ; enregistrez-le pour le garder.</translation>
    </message>
    <message>
        <source>The recording journal %s cannot be written: %s. The recording goes on in memory only, unprotected against a crash; save it to keep it.</source>
        <translation>Le journal d&apos;enregistrement %s ne peut pas être écrit : %s. L&apos;enregistrement se poursuit en mémoire seulement, sans protection contre un plantage ; enregistrez-le pour le garder.</translation>
    </message>
    <message>
        <source>dBFS</source>
        <translation>dBFS</translation>
    </message>
</context>
</TS>
