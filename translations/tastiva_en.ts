<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>SongOfMidiFileText</name>
    <message numerus="yes">
        <source>%n notes</source>
        <translation>
            <numerusform>%n note</numerusform>
            <numerusform>%n notes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n other parts</source>
        <translation>
            <numerusform>%n other part</numerusform>
            <numerusform>%n other parts</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>window::MainWindow</name>
    <message numerus="yes">
        <source>Recording ended: %n notes</source>
        <translation>
            <numerusform>Recording ended: %n note</numerusform>
            <numerusform>Recording ended: %n notes</numerusform>
        </translation>
    </message>
</context>
</TS>
