<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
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
