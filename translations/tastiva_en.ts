<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>PracticeText</name>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n right notes</source>
        <translation>
            <numerusform>%n right note</numerusform>
            <numerusform>%n right notes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n wrong notes</source>
        <translation>
            <numerusform>%n wrong note</numerusform>
            <numerusform>%n wrong notes</numerusform>
        </translation>
    </message>
</context>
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
