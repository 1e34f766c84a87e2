<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutBox</name>
    <message>
        <source>none (the built-in synthesizer is not playing)</source>
        <translation>无（内置合成器没有在播放）</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Tastiva %1&lt;/b&gt;&lt;br&gt;A desktop electronic instrument.&lt;/p&gt;&lt;p&gt;Licence: GNU General Public License, version 3 or later. Tastiva is free software: you may copy, change and share it under its terms; it comes with no warranty.&lt;/p&gt;&lt;p&gt;Soundfont: %2&lt;br&gt;Songs: %3&lt;br&gt;Settings: %4&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Tastiva %1&lt;/b&gt;&lt;br&gt;一件桌面电子乐器。&lt;/p&gt;&lt;p&gt;许可：GNU 通用公共许可证第 3 版或更高版本。Tastiva 是自由软件：你可以按其条款复制、修改和分享它；它不提供任何担保。&lt;/p&gt;&lt;p&gt;音色库：%2&lt;br&gt;音乐：%3&lt;br&gt;设置：%4&lt;/p&gt;</translation>
    </message>
    <message>
        <source>About Tastiva</source>
        <translation>关于 Tastiva</translation>
    </message>
</context>
<context>
    <name>Accessibility</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录制</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Key names</source>
        <translation>键名</translation>
    </message>
    <message>
        <source>Auto-mute</source>
        <translation>自动消音</translation>
    </message>
    <message>
        <source>Each key struck ends the note before it</source>
        <translation>每弹一个键就结束前一个音</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>Random player</source>
        <translation>随机弹奏</translation>
    </message>
    <message>
        <source>Start or stop the random player</source>
        <translation>开始或停止随机弹奏</translation>
    </message>
    <message>
        <source>An electronic instrument with two keyboards</source>
        <translation>有两个键盘的电子乐器</translation>
    </message>
    <message>
        <source>Song name</source>
        <translation>音乐名</translation>
    </message>
    <message>
        <source>The name of the song recorded or opened last</source>
        <translation>最近录制或打开的音乐的名字</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>演奏者</translation>
    </message>
    <message>
        <source>Who played the song</source>
        <translation>演奏这首音乐的人</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>The time of day</source>
        <translation>现在的时间</translation>
    </message>
    <message>
        <source>Lower keyboard</source>
        <translation>下键盘</translation>
    </message>
    <message>
        <source>Played with the main block of the computer keyboard, and with the mouse</source>
        <translation>用电脑键盘的主键区或鼠标弹奏</translation>
    </message>
    <message>
        <source>Upper keyboard</source>
        <translation>上键盘</translation>
    </message>
    <message>
        <source>Played with the numeric keypad and the arrow keys, and with the mouse</source>
        <translation>用小键盘、方向键或鼠标弹奏</translation>
    </message>
    <message>
        <source>Silence the lower keyboard</source>
        <translation>下键盘消音</translation>
    </message>
    <message>
        <source>Silence the upper keyboard</source>
        <translation>上键盘消音</translation>
    </message>
    <message>
        <source>Name the recording</source>
        <translation>为录制的音乐命名</translation>
    </message>
    <message>
        <source>The name the recording is saved under</source>
        <translation>录制的音乐保存的名字</translation>
    </message>
    <message>
        <source>Who plays the recording</source>
        <translation>演奏者的名字</translation>
    </message>
    <message>
        <source>Start the recording under these names</source>
        <translation>用这些名字开始录制</translation>
    </message>
    <message>
        <source>Octave</source>
        <translation>音高</translation>
    </message>
    <message>
        <source>The octave of the active keyboard&apos;s lowest key</source>
        <translation>当前键盘最低键所在的八度</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>How loud the active keyboard plays</source>
        <translation>当前键盘的音量</translation>
    </message>
    <message>
        <source>Note length</source>
        <translation>音长</translation>
    </message>
    <message>
        <source>Milliseconds per step of a note&apos;s release, for both keyboards</source>
        <translation>音符释放每一步的毫秒数，两个键盘共用</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>音调</translation>
    </message>
    <message>
        <source>The key the active keyboard plays in</source>
        <translation>当前键盘的调</translation>
    </message>
    <message>
        <source>Instrument</source>
        <translation>乐器</translation>
    </message>
    <message>
        <source>The General MIDI instrument of the active keyboard</source>
        <translation>当前键盘的通用 MIDI 乐器</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Record nothing and keep the working song</source>
        <translation>不录制，保留当前的音乐</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>显示此帮助并退出。</translation>
    </message>
    <message>
        <source>Write SONG as a Standard MIDI File (format 1, one track per keyboard, 1 ms ticks) to OUT.</source>
        <translation>把 SONG 写成标准 MIDI 文件（格式 1，每个键盘一个音轨，时间单位 1 毫秒），存为 OUT。</translation>
    </message>
    <message>
        <source>Render SONG through the built-in synthesizer to the WAV file OUT (16-bit stereo).</source>
        <translation>用内置合成器把 SONG 渲染成 WAV 文件 OUT（16 位立体声）。</translation>
    </message>
    <message>
        <source>%1; see tastiva --help.</source>
        <translation>%1；请参阅 tastiva --help。</translation>
    </message>
    <message>
        <source>%1 needs two files, the song and the file to write: tastiva %1 SONG OUT.</source>
        <translation>%1 需要两个文件，即音乐文件和要写入的文件：tastiva %1 SONG OUT。</translation>
    </message>
    <message>
        <source>Only one song can be opened at a time; see tastiva --help.</source>
        <translation>一次只能打开一首音乐；请参阅 tastiva --help。</translation>
    </message>
    <message>
        <source>The export failed: %1</source>
        <translation>导出失败：%1</translation>
    </message>
    <message>
        <source>Tastiva could not start: %1</source>
        <translation>Tastiva 无法启动：%1</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>显示版本并退出。</translation>
    </message>
    <message>
        <source>Render SONG like --render-wav, to the format OUT&apos;s extension names: .wav, .flac or .ogg (Ogg Vorbis).</source>
        <translation>像 --render-wav 一样渲染 SONG，格式由 OUT 的扩展名决定：.wav、.flac 或 .ogg（Ogg Vorbis）。</translation>
    </message>
    <message>
        <source>With --render-wav or --render: change the level by DB decibels (after normalising, or from the live level with --no-normalize).</source>
        <translation>与 --render-wav 或 --render 一起使用：把电平改变 DB 分贝（在归一化之后；用 --no-normalize 时从现场电平算起）。</translation>
    </message>
    <message>
        <source>With --render-wav or --render: keep the synthesizer&apos;s live level instead of bringing the peak to -1 dBFS.</source>
        <translation>与 --render-wav 或 --render 一起使用：保持合成器的现场电平，不把峰值调到 -1 dBFS。</translation>
    </message>
    <message>
        <source>The file to write (with --export-midi, --render-wav or --render).</source>
        <translation>要写入的文件（与 --export-midi、--render-wav 或 --render 一起使用）。</translation>
    </message>
    <message>
        <source>Use only one of %1 at a time.</source>
        <translation>%1 一次只能选用一个。</translation>
    </message>
    <message>
        <source>--%1 goes with --render-wav or --render.</source>
        <translation>--%1 只能与 --render-wav 或 --render 一起使用。</translation>
    </message>
    <message>
        <source>--render writes .wav, .flac or .ogg files; %1 is none of them.</source>
        <translation>--render 只写 .wav、.flac 或 .ogg 文件；%1 都不是。</translation>
    </message>
    <message>
        <source>--gain needs a number of decibels between -%1 and %1, such as -3 or 6; %2 is not one.</source>
        <translation>--gain 需要一个 -%1 到 %1 之间的分贝数，例如 -3 或 6；%2 不是。</translation>
    </message>
    <message>
        <source>The MIDI capture file %1 (TASTIVA_MIDI_CAPTURE) cannot be written: %2.</source>
        <translation>无法写入 MIDI 记录文件 %1（TASTIVA_MIDI_CAPTURE）：%2。</translation>
    </message>
    <message>
        <source>Write the two parts of the MIDI file IN that the keyboards show (the hands) as the song OUT, and say what was left out.</source>
        <translation>把 MIDI 文件 IN 中键盘显示的两个声部（两只手）写成乐曲 OUT，并说明省去了什么。</translation>
    </message>
    <message>
        <source>--import-midi needs two files, the MIDI file and the song to write: tastiva --import-midi IN.mid OUT.kzl.</source>
        <translation>--import-midi 需要两个文件，即 MIDI 文件和要写入的乐曲：tastiva --import-midi IN.mid OUT.kzl。</translation>
    </message>
    <message>
        <source>Tastiva, an electronic instrument with two keyboards.

  tastiva                              play the instrument
  tastiva SONG                         start with SONG (or a MIDI file) opened and playing
  tastiva --export-midi SONG OUT.mid   write SONG as a Standard MIDI File
  tastiva --render-wav SONG OUT.wav    render SONG to a WAV sound file
  tastiva --render SONG OUT.flac       render SONG to WAV, FLAC or Ogg Vorbis (.wav, .flac, .ogg)
  tastiva --import-midi IN.mid OUT.kzl write a MIDI file&apos;s two hands as a song</source>
        <translation>Tastiva，一件有两个键盘的电子乐器。

  tastiva                              弹奏乐器
  tastiva SONG                         启动时打开并播放 SONG（或 MIDI 文件）
  tastiva --export-midi SONG OUT.mid   把 SONG 写成标准 MIDI 文件
  tastiva --render-wav SONG OUT.wav    把 SONG 渲染成 WAV 声音文件
  tastiva --render SONG OUT.flac       把 SONG 渲染成 WAV、FLAC 或 Ogg Vorbis（.wav、.flac、.ogg）
  tastiva --import-midi IN.mid OUT.kzl 把 MIDI 文件的两只手写成乐曲</translation>
    </message>
    <message>
        <source>A song file (.kzl) made by Tastiva, or a MIDI file (.mid, .midi) to play.</source>
        <translation>Tastiva 录制的音乐文件（.kzl），或要播放的 MIDI 文件（.mid、.midi）。</translation>
    </message>
</context>
<context>
    <name>Instrument</name>
    <message>
        <source>Free play</source>
        <translation>自由弹奏</translation>
    </message>
    <message>
        <source>Anonymous</source>
        <translation>佚名</translation>
    </message>
    <message>
        <source>The end of the recording could not be written to the song file (%1); every note before it is kept.</source>
        <translation>录制的结尾无法写入音乐文件（%1）；之前的每个音符都已保留。</translation>
    </message>
    <message>
        <source>The song file was deleted or replaced during the recording, so the recording has been written back to it.</source>
        <translation>录制期间音乐文件被删除或替换，录下的内容已重新写回该文件。</translation>
    </message>
    <message>
        <source>The song file was deleted or replaced during the recording, and the recording could not be written back to it (%1).</source>
        <translation>录制期间音乐文件被删除或替换，录下的内容无法写回该文件（%1）。</translation>
    </message>
    <message>
        <source>The recording could not start because the song file could not be replaced (%1).</source>
        <translation>音乐文件无法替换（%1），录制没有开始。</translation>
    </message>
    <message>
        <source>The recording stopped because the song file could not be written (%1); everything recorded before that is kept.</source>
        <translation>音乐文件无法写入（%1），录制已停止；此前录下的内容都已保留。</translation>
    </message>
    <message>
        <source>The song name cannot hold “%1”: song files keep their names in the GBK code page.</source>
        <translation>音乐名不能含有“%1”：音乐文件以 GBK 编码保存名字。</translation>
    </message>
    <message>
        <source>The artist’s name cannot hold “%1”: song files keep their names in the GBK code page.</source>
        <translation>演奏者的名字不能含有“%1”：音乐文件以 GBK 编码保存名字。</translation>
    </message>
</context>
<context>
    <name>InstrumentNames</name>
    <message>
        <source>Acoustic Grand Piano</source>
        <translation>平台钢琴</translation>
    </message>
    <message>
        <source>Bright Acoustic Piano</source>
        <translation>亮音钢琴</translation>
    </message>
    <message>
        <source>Electric Grand Piano</source>
        <translation>平台电钢琴</translation>
    </message>
    <message>
        <source>Honky-tonk Piano</source>
        <translation>叮当琴</translation>
    </message>
    <message>
        <source>Electric Piano 1</source>
        <translation>电钢琴 1</translation>
    </message>
    <message>
        <source>Electric Piano 2</source>
        <translation>电钢琴 2</translation>
    </message>
    <message>
        <source>Harpsichord</source>
        <translation>大键琴</translation>
    </message>
    <message>
        <source>Clavi</source>
        <translation>古钢琴</translation>
    </message>
    <message>
        <source>Celesta</source>
        <translation>钢片琴</translation>
    </message>
    <message>
        <source>Glockenspiel</source>
        <translation>铁琴</translation>
    </message>
    <message>
        <source>Music Box</source>
        <translation>音乐盒</translation>
    </message>
    <message>
        <source>Vibraphone</source>
        <translation>抖音琴</translation>
    </message>
    <message>
        <source>Marimba</source>
        <translation>立奏木琴</translation>
    </message>
    <message>
        <source>Xylophone</source>
        <translation>柔音木琴</translation>
    </message>
    <message>
        <source>Tubular Bells</source>
        <translation>管钟</translation>
    </message>
    <message>
        <source>Dulcimer</source>
        <translation>扬琴</translation>
    </message>
    <message>
        <source>Drawbar Organ</source>
        <translation>爵士风琴</translation>
    </message>
    <message>
        <source>Percussive Organ</source>
        <translation>敲击风琴</translation>
    </message>
    <message>
        <source>Rock Organ</source>
        <translation>摇滚风琴</translation>
    </message>
    <message>
        <source>Church Organ</source>
        <translation>教堂风琴</translation>
    </message>
    <message>
        <source>Reed Organ</source>
        <translation>簧风琴</translation>
    </message>
    <message>
        <source>Accordion</source>
        <translation>手风琴</translation>
    </message>
    <message>
        <source>Harmonica</source>
        <translation>口琴</translation>
    </message>
    <message>
        <source>Tango Accordion</source>
        <translation>探戈手风琴</translation>
    </message>
    <message>
        <source>Acoustic Guitar (nylon)</source>
        <translation>古典吉它</translation>
    </message>
    <message>
        <source>Acoustic Guitar (steel)</source>
        <translation>民谣吉它</translation>
    </message>
    <message>
        <source>Electric Guitar (jazz)</source>
        <translation>爵士电吉它</translation>
    </message>
    <message>
        <source>Electric Guitar (clean)</source>
        <translation>电吉它</translation>
    </message>
    <message>
        <source>Electric Guitar (muted)</source>
        <translation>闷音电吉它</translation>
    </message>
    <message>
        <source>Overdriven Guitar</source>
        <translation>浊音电吉它</translation>
    </message>
    <message>
        <source>Distortion Guitar</source>
        <translation>变音电吉它</translation>
    </message>
    <message>
        <source>Guitar harmonics</source>
        <translation>和音吉它</translation>
    </message>
    <message>
        <source>Acoustic Bass</source>
        <translation>原音贝司</translation>
    </message>
    <message>
        <source>Electric Bass (finger)</source>
        <translation>手弹电贝司</translation>
    </message>
    <message>
        <source>Electric Bass (pick)</source>
        <translation>匹克电贝司</translation>
    </message>
    <message>
        <source>Fretless Bass</source>
        <translation>颤音贝司</translation>
    </message>
    <message>
        <source>Slap Bass 1</source>
        <translation>重贝司1</translation>
    </message>
    <message>
        <source>Slap Bass 2</source>
        <translation>重贝司2</translation>
    </message>
    <message>
        <source>Synth Bass 1</source>
        <translation>合成贝司1</translation>
    </message>
    <message>
        <source>Synth Bass 2</source>
        <translation>合成贝司2</translation>
    </message>
    <message>
        <source>Violin</source>
        <translation>小提琴</translation>
    </message>
    <message>
        <source>Viola</source>
        <translation>中提琴</translation>
    </message>
    <message>
        <source>Cello</source>
        <translation>大提琴</translation>
    </message>
    <message>
        <source>Contrabass</source>
        <translation>低音提琴</translation>
    </message>
    <message>
        <source>Tremolo Strings</source>
        <translation>颤弓弦乐</translation>
    </message>
    <message>
        <source>Pizzicato Strings</source>
        <translation>弹拨弦乐</translation>
    </message>
    <message>
        <source>Orchestral Harp</source>
        <translation>竖琴</translation>
    </message>
    <message>
        <source>Timpani</source>
        <translation>定音鼓</translation>
    </message>
    <message>
        <source>String Ensemble 1</source>
        <translation>弦乐合奏1</translation>
    </message>
    <message>
        <source>String Ensemble 2</source>
        <translation>弦乐合奏2</translation>
    </message>
    <message>
        <source>SynthStrings 1</source>
        <translation>合成弦乐1</translation>
    </message>
    <message>
        <source>SynthStrings 2</source>
        <translation>合成弦乐2</translation>
    </message>
    <message>
        <source>Choir Aahs</source>
        <translation>（啊）诗歌</translation>
    </message>
    <message>
        <source>Voice Oohs</source>
        <translation>（喔）语音</translation>
    </message>
    <message>
        <source>Synth Voice</source>
        <translation>合成人声</translation>
    </message>
    <message>
        <source>Orchestra Hit</source>
        <translation>打击交响乐</translation>
    </message>
    <message>
        <source>Trumpet</source>
        <translation>小号</translation>
    </message>
    <message>
        <source>Trombone</source>
        <translation>伸缩号</translation>
    </message>
    <message>
        <source>Tuba</source>
        <translation>低音号</translation>
    </message>
    <message>
        <source>Muted Trumpet</source>
        <translation>闷音小号</translation>
    </message>
    <message>
        <source>French Horn</source>
        <translation>法国号</translation>
    </message>
    <message>
        <source>Brass Section</source>
        <translation>铜管乐</translation>
    </message>
    <message>
        <source>SynthBrass 1</source>
        <translation>合成铜管1</translation>
    </message>
    <message>
        <source>SynthBrass 2</source>
        <translation>合成铜管2</translation>
    </message>
    <message>
        <source>Soprano Sax</source>
        <translation>低音萨克管</translation>
    </message>
    <message>
        <source>Alto Sax</source>
        <translation>中音萨克管</translation>
    </message>
    <message>
        <source>Tenor Sax</source>
        <translation>次中音萨克管</translation>
    </message>
    <message>
        <source>Baritone Sax</source>
        <translation>上低音萨克管</translation>
    </message>
    <message>
        <source>Oboe</source>
        <translation>双簧管</translation>
    </message>
    <message>
        <source>English Horn</source>
        <translation>英国管</translation>
    </message>
    <message>
        <source>Bassoon</source>
        <translation>低音管</translation>
    </message>
    <message>
        <source>Clarinet</source>
        <translation>单簧管</translation>
    </message>
    <message>
        <source>Piccolo</source>
        <translation>短笛</translation>
    </message>
    <message>
        <source>Flute</source>
        <translation>长笛</translation>
    </message>
    <message>
        <source>Recorder</source>
        <translation>直笛</translation>
    </message>
    <message>
        <source>Pan Flute</source>
        <translation>排笛</translation>
    </message>
    <message>
        <source>Blown Bottle</source>
        <translation>吹瓶声</translation>
    </message>
    <message>
        <source>Shakuhachi</source>
        <translation>尺八箫</translation>
    </message>
    <message>
        <source>Whistle</source>
        <translation>笛哨声</translation>
    </message>
    <message>
        <source>Ocarina</source>
        <translation>陶笛</translation>
    </message>
    <message>
        <source>Lead 1 (square)</source>
        <translation>合成音-方波</translation>
    </message>
    <message>
        <source>Lead 2 (sawtooth)</source>
        <translation>合成音-锯齿波</translation>
    </message>
    <message>
        <source>Lead 3 (calliope)</source>
        <translation>合成音-诗歌</translation>
    </message>
    <message>
        <source>Lead 4 (chiff)</source>
        <translation>合成吹管</translation>
    </message>
    <message>
        <source>Lead 5 (charang)</source>
        <translation>合成电吉它</translation>
    </message>
    <message>
        <source>Lead 6 (voice)</source>
        <translation>人声键盘</translation>
    </message>
    <message>
        <source>Lead 7 (fifths)</source>
        <translation>五度合音</translation>
    </message>
    <message>
        <source>Lead 8 (bass + lead)</source>
        <translation>贝司前奏</translation>
    </message>
    <message>
        <source>Pad 1 (new age)</source>
        <translation>新时代</translation>
    </message>
    <message>
        <source>Pad 2 (warm)</source>
        <translation>温暖音</translation>
    </message>
    <message>
        <source>Pad 3 (polysynth)</source>
        <translation>合音</translation>
    </message>
    <message>
        <source>Pad 4 (choir)</source>
        <translation>合唱</translation>
    </message>
    <message>
        <source>Pad 5 (bowed)</source>
        <translation>弹弓</translation>
    </message>
    <message>
        <source>Pad 6 (metallic)</source>
        <translation>金属</translation>
    </message>
    <message>
        <source>Pad 7 (halo)</source>
        <translation>光耀</translation>
    </message>
    <message>
        <source>Pad 8 (sweep)</source>
        <translation>横扫</translation>
    </message>
    <message>
        <source>FX 1 (rain)</source>
        <translation>雨声</translation>
    </message>
    <message>
        <source>FX 2 (soundtrack)</source>
        <translation>音轨</translation>
    </message>
    <message>
        <source>FX 3 (crystal)</source>
        <translation>水晶</translation>
    </message>
    <message>
        <source>FX 4 (atmosphere)</source>
        <translation>大气</translation>
    </message>
    <message>
        <source>FX 5 (brightness)</source>
        <translation>明亮</translation>
    </message>
    <message>
        <source>FX 6 (goblins)</source>
        <translation>倩影</translation>
    </message>
    <message>
        <source>FX 7 (echoes)</source>
        <translation>回音</translation>
    </message>
    <message>
        <source>FX 8 (sci-fi)</source>
        <translation>太空</translation>
    </message>
    <message>
        <source>Sitar</source>
        <translation>西塔琴</translation>
    </message>
    <message>
        <source>Banjo</source>
        <translation>五弦琴</translation>
    </message>
    <message>
        <source>Shamisen</source>
        <translation>三味线</translation>
    </message>
    <message>
        <source>Koto</source>
        <translation>十三弦琴</translation>
    </message>
    <message>
        <source>Kalimba</source>
        <translation>卡利玛钟琴</translation>
    </message>
    <message>
        <source>Bag pipe</source>
        <translation>苏格兰风笛</translation>
    </message>
    <message>
        <source>Fiddle</source>
        <translation>古提琴</translation>
    </message>
    <message>
        <source>Shanai</source>
        <translation>唢呐</translation>
    </message>
    <message>
        <source>Tinkle Bell</source>
        <translation>叮当琴</translation>
    </message>
    <message>
        <source>Agogo</source>
        <translation>阿哥哥鼓</translation>
    </message>
    <message>
        <source>Steel Drums</source>
        <translation>钢鼓</translation>
    </message>
    <message>
        <source>Woodblock</source>
        <translation>木块</translation>
    </message>
    <message>
        <source>Taiko Drum</source>
        <translation>日本太鼓</translation>
    </message>
    <message>
        <source>Melodic Tom</source>
        <translation>古高音鼓</translation>
    </message>
    <message>
        <source>Synth Drum</source>
        <translation>合成鼓</translation>
    </message>
    <message>
        <source>Reverse Cymbal</source>
        <translation>钹</translation>
    </message>
    <message>
        <source>Guitar Fret Noise</source>
        <translation>模拟声-磨弦</translation>
    </message>
    <message>
        <source>Breath Noise</source>
        <translation>模拟声-呼吸</translation>
    </message>
    <message>
        <source>Seashore</source>
        <translation>模拟声-海浪</translation>
    </message>
    <message>
        <source>Bird Tweet</source>
        <translation>模拟声-鸟鸣</translation>
    </message>
    <message>
        <source>Telephone Ring</source>
        <translation>模拟声-电话</translation>
    </message>
    <message>
        <source>Helicopter</source>
        <translation>模拟声-直升机</translation>
    </message>
    <message>
        <source>Applause</source>
        <translation>模拟声-拍手</translation>
    </message>
    <message>
        <source>Gunshot</source>
        <translation>模拟声-枪声</translation>
    </message>
</context>
<context>
    <name>InstrumentShortNames</name>
    <message>
        <source>E. Grand</source>
        <translation>平台电钢琴</translation>
    </message>
    <message>
        <source>E. Piano 1</source>
        <translation>电钢琴 1</translation>
    </message>
    <message>
        <source>E. Piano 2</source>
        <translation>电钢琴 2</translation>
    </message>
    <message>
        <source>Clavi</source>
        <translation>古钢琴</translation>
    </message>
    <message>
        <source>Celesta</source>
        <translation>钢片琴</translation>
    </message>
    <message>
        <source>Music Box</source>
        <translation>音乐盒</translation>
    </message>
    <message>
        <source>Marimba</source>
        <translation>立奏木琴</translation>
    </message>
    <message>
        <source>Xylophone</source>
        <translation>柔音木琴</translation>
    </message>
    <message>
        <source>Dulcimer</source>
        <translation>扬琴</translation>
    </message>
    <message>
        <source>Accordion</source>
        <translation>手风琴</translation>
    </message>
    <message>
        <source>Harmonica</source>
        <translation>口琴</translation>
    </message>
    <message>
        <source>Jazz Guitar</source>
        <translation>爵士电吉它</translation>
    </message>
    <message>
        <source>Ac. Bass</source>
        <translation>原音贝司</translation>
    </message>
    <message>
        <source>Pick Bass</source>
        <translation>匹克电贝司</translation>
    </message>
    <message>
        <source>Violin</source>
        <translation>小提琴</translation>
    </message>
    <message>
        <source>Viola</source>
        <translation>中提琴</translation>
    </message>
    <message>
        <source>Cello</source>
        <translation>大提琴</translation>
    </message>
    <message>
        <source>Harp</source>
        <translation>竖琴</translation>
    </message>
    <message>
        <source>Timpani</source>
        <translation>定音鼓</translation>
    </message>
    <message>
        <source>Strings 1</source>
        <translation>弦乐合奏1</translation>
    </message>
    <message>
        <source>Strings 2</source>
        <translation>弦乐合奏2</translation>
    </message>
    <message>
        <source>Choir Aahs</source>
        <translation>（啊）诗歌</translation>
    </message>
    <message>
        <source>Voice Oohs</source>
        <translation>（喔）语音</translation>
    </message>
    <message>
        <source>Orch. Hit</source>
        <translation>打击交响乐</translation>
    </message>
    <message>
        <source>Trumpet</source>
        <translation>小号</translation>
    </message>
    <message>
        <source>Trombone</source>
        <translation>伸缩号</translation>
    </message>
    <message>
        <source>Tuba</source>
        <translation>低音号</translation>
    </message>
    <message>
        <source>Alto Sax</source>
        <translation>中音萨克管</translation>
    </message>
    <message>
        <source>Tenor Sax</source>
        <translation>次中音萨克</translation>
    </message>
    <message>
        <source>Oboe</source>
        <translation>双簧管</translation>
    </message>
    <message>
        <source>Bassoon</source>
        <translation>低音管</translation>
    </message>
    <message>
        <source>Clarinet</source>
        <translation>单簧管</translation>
    </message>
    <message>
        <source>Piccolo</source>
        <translation>短笛</translation>
    </message>
    <message>
        <source>Flute</source>
        <translation>长笛</translation>
    </message>
    <message>
        <source>Recorder</source>
        <translation>直笛</translation>
    </message>
    <message>
        <source>Pan Flute</source>
        <translation>排笛</translation>
    </message>
    <message>
        <source>Whistle</source>
        <translation>笛哨声</translation>
    </message>
    <message>
        <source>Ocarina</source>
        <translation>陶笛</translation>
    </message>
    <message>
        <source>Saw Lead</source>
        <translation>锯齿波</translation>
    </message>
    <message>
        <source>Chiff Lead</source>
        <translation>合成吹管</translation>
    </message>
    <message>
        <source>Voice Lead</source>
        <translation>人声键盘</translation>
    </message>
    <message>
        <source>Fifths Lead</source>
        <translation>五度合音</translation>
    </message>
    <message>
        <source>Warm Pad</source>
        <translation>温暖音</translation>
    </message>
    <message>
        <source>Choir Pad</source>
        <translation>合唱</translation>
    </message>
    <message>
        <source>Bowed Pad</source>
        <translation>弹弓</translation>
    </message>
    <message>
        <source>Halo Pad</source>
        <translation>光耀</translation>
    </message>
    <message>
        <source>Sweep Pad</source>
        <translation>横扫</translation>
    </message>
    <message>
        <source>Rain FX</source>
        <translation>雨声</translation>
    </message>
    <message>
        <source>Crystal FX</source>
        <translation>水晶</translation>
    </message>
    <message>
        <source>Goblins FX</source>
        <translation>倩影</translation>
    </message>
    <message>
        <source>Echoes FX</source>
        <translation>回音</translation>
    </message>
    <message>
        <source>Sci-fi FX</source>
        <translation>太空</translation>
    </message>
    <message>
        <source>Sitar</source>
        <translation>西塔琴</translation>
    </message>
    <message>
        <source>Banjo</source>
        <translation>五弦琴</translation>
    </message>
    <message>
        <source>Shamisen</source>
        <translation>三味线</translation>
    </message>
    <message>
        <source>Koto</source>
        <translation>十三弦琴</translation>
    </message>
    <message>
        <source>Kalimba</source>
        <translation>卡利玛钟琴</translation>
    </message>
    <message>
        <source>Bagpipe</source>
        <translation>苏格兰风笛</translation>
    </message>
    <message>
        <source>Fiddle</source>
        <translation>古提琴</translation>
    </message>
    <message>
        <source>Shanai</source>
        <translation>唢呐</translation>
    </message>
    <message>
        <source>Tinkle Bell</source>
        <translation>叮当琴</translation>
    </message>
    <message>
        <source>Agogo</source>
        <translation>阿哥哥鼓</translation>
    </message>
    <message>
        <source>Woodblock</source>
        <translation>木块</translation>
    </message>
    <message>
        <source>Taiko Drum</source>
        <translation>日本太鼓</translation>
    </message>
    <message>
        <source>Fret Noise</source>
        <translation>磨弦</translation>
    </message>
    <message>
        <source>Seashore</source>
        <translation>海浪</translation>
    </message>
    <message>
        <source>Bird Tweet</source>
        <translation>鸟鸣</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>Helicopter</source>
        <translation>直升机</translation>
    </message>
    <message>
        <source>Applause</source>
        <translation>拍手</translation>
    </message>
    <message>
        <source>Gunshot</source>
        <translation>枪声</translation>
    </message>
    <message>
        <source>Glocken</source>
        <translation>铁琴</translation>
    </message>
    <message>
        <source>Tub. Bells</source>
        <translation>管钟</translation>
    </message>
    <message>
        <source>Tango Acc.</source>
        <translation>探戈手风琴</translation>
    </message>
    <message>
        <source>Nylon Gtr</source>
        <translation>古典吉它</translation>
    </message>
    <message>
        <source>Muted Gtr</source>
        <translation>闷音电吉它</translation>
    </message>
    <message>
        <source>Overdrive</source>
        <translation>浊音电吉它</translation>
    </message>
    <message>
        <source>Distortion</source>
        <translation>变音电吉它</translation>
    </message>
    <message>
        <source>Harmonics</source>
        <translation>和音吉它</translation>
    </message>
    <message>
        <source>Fretless</source>
        <translation>颤音贝司</translation>
    </message>
    <message>
        <source>Pizzicato</source>
        <translation>弹拨弦乐</translation>
    </message>
    <message>
        <source>Syn. Str. 1</source>
        <translation>合成弦乐1</translation>
    </message>
    <message>
        <source>Syn. Str. 2</source>
        <translation>合成弦乐2</translation>
    </message>
    <message>
        <source>Muted Tpt</source>
        <translation>闷音小号</translation>
    </message>
    <message>
        <source>Brass Sect.</source>
        <translation>铜管乐</translation>
    </message>
    <message>
        <source>Sop. Sax</source>
        <translation>低音萨克管</translation>
    </message>
    <message>
        <source>Bari Sax</source>
        <translation>上低音萨克</translation>
    </message>
    <message>
        <source>Eng. Horn</source>
        <translation>英国管</translation>
    </message>
    <message>
        <source>Bottle</source>
        <translation>吹瓶声</translation>
    </message>
    <message>
        <source>Calliope</source>
        <translation>诗歌</translation>
    </message>
    <message>
        <source>Charang</source>
        <translation>合成电吉它</translation>
    </message>
    <message>
        <source>New Age</source>
        <translation>新时代</translation>
    </message>
    <message>
        <source>Polysynth</source>
        <translation>合音</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>明亮</translation>
    </message>
    <message>
        <source>Breath</source>
        <translation>呼吸</translation>
    </message>
    <message>
        <source>Drawbar</source>
        <translation>爵士风琴</translation>
    </message>
    <message>
        <source>Piano</source>
        <translation>平台钢琴</translation>
    </message>
    <message>
        <source>Bright Pno</source>
        <translation>亮音钢琴</translation>
    </message>
    <message>
        <source>Honky Pno</source>
        <translation>叮当琴</translation>
    </message>
    <message>
        <source>Harpsi.</source>
        <translation>大键琴</translation>
    </message>
    <message>
        <source>Vibes</source>
        <translation>抖音琴</translation>
    </message>
    <message>
        <source>Perc. Org</source>
        <translation>敲击风琴</translation>
    </message>
    <message>
        <source>Rock Org</source>
        <translation>摇滚风琴</translation>
    </message>
    <message>
        <source>Church</source>
        <translation>教堂风琴</translation>
    </message>
    <message>
        <source>Reed Org</source>
        <translation>簧风琴</translation>
    </message>
    <message>
        <source>Steel Gtr</source>
        <translation>民谣吉它</translation>
    </message>
    <message>
        <source>Clean Gtr</source>
        <translation>电吉它</translation>
    </message>
    <message>
        <source>Fing. Bass</source>
        <translation>手弹电贝司</translation>
    </message>
    <message>
        <source>Slap Bs 1</source>
        <translation>重贝司1</translation>
    </message>
    <message>
        <source>Slap Bs 2</source>
        <translation>重贝司2</translation>
    </message>
    <message>
        <source>SynBass 1</source>
        <translation>合成贝司1</translation>
    </message>
    <message>
        <source>SynBass 2</source>
        <translation>合成贝司2</translation>
    </message>
    <message>
        <source>Contrab.</source>
        <translation>低音提琴</translation>
    </message>
    <message>
        <source>Tremolo</source>
        <translation>颤弓弦乐</translation>
    </message>
    <message>
        <source>SynVoice</source>
        <translation>合成人声</translation>
    </message>
    <message>
        <source>Fr. Horn</source>
        <translation>法国号</translation>
    </message>
    <message>
        <source>SynBrs 1</source>
        <translation>合成铜管1</translation>
    </message>
    <message>
        <source>SynBrs 2</source>
        <translation>合成铜管2</translation>
    </message>
    <message>
        <source>Shaku.</source>
        <translation>尺八箫</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>方波</translation>
    </message>
    <message>
        <source>Bass Ld</source>
        <translation>贝司前奏</translation>
    </message>
    <message>
        <source>Metallic</source>
        <translation>金属</translation>
    </message>
    <message>
        <source>Soundtrk</source>
        <translation>音轨</translation>
    </message>
    <message>
        <source>Atmos.</source>
        <translation>大气</translation>
    </message>
    <message>
        <source>Steel Drm</source>
        <translation>钢鼓</translation>
    </message>
    <message>
        <source>Mel. Tom</source>
        <translation>古高音鼓</translation>
    </message>
    <message>
        <source>Syn. Drum</source>
        <translation>合成鼓</translation>
    </message>
    <message>
        <source>Rev. Cym.</source>
        <translation>钹</translation>
    </message>
</context>
<context>
    <name>KeyList</name>
    <message>
        <source>C</source>
        <translation>C     调</translation>
    </message>
    <message>
        <source>C#</source>
        <translation>C#    调</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D     调</translation>
    </message>
    <message>
        <source>D#</source>
        <translation>D#    调</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E     调</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F     调</translation>
    </message>
    <message>
        <source>F#</source>
        <translation>F#    调</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G     调</translation>
    </message>
    <message>
        <source>G#</source>
        <translation>G#    调</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A     调</translation>
    </message>
    <message>
        <source>A#</source>
        <translation>A#    调</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B     调</translation>
    </message>
</context>
<context>
    <name>MidiFilePart</name>
    <message>
        <source>Track %1</source>
        <translation>音轨 %1</translation>
    </message>
    <message>
        <source>%1, channel %2</source>
        <translation>%1，通道 %2</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
</context>
<context>
    <name>MidiFileText</name>
    <message>
        <source>The MIDI file %1 cannot be read (%2).</source>
        <translation>无法读取 MIDI 文件 %1（%2）。</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MB, more than a MIDI file holds; it is not opened.</source>
        <translation>%1 大于 %2 MB，超出 MIDI 文件应有的大小，未打开。</translation>
    </message>
    <message>
        <source>%1 is compressed with gzip, but its compressed data is damaged.</source>
        <translation>%1 是 gzip 压缩文件，但其压缩数据已损坏。</translation>
    </message>
    <message>
        <source>%1 is not a MIDI file: it does not begin with a MIDI file&apos;s header.</source>
        <translation>%1 不是 MIDI 文件：它不以 MIDI 文件头开始。</translation>
    </message>
    <message>
        <source>%1 is a MIDI file of format %2, whose tracks are separate pieces; only formats 0 and 1 can be played.</source>
        <translation>%1 是格式 %2 的 MIDI 文件，其各音轨是各自独立的乐曲；只能演奏格式 0 和 1。</translation>
    </message>
    <message>
        <source>The MIDI file %1 gives a time division that does not exist.</source>
        <translation>MIDI 文件 %1 给出的时间划分不存在。</translation>
    </message>
    <message>
        <source>The MIDI file %1 is cut short: it ends before track %2 is complete (byte %3).</source>
        <translation>MIDI 文件 %1 不完整：在第 %2 音轨结束之前就已结束（第 %3 字节）。</translation>
    </message>
    <message>
        <source>The MIDI file %1 is damaged: a chunk at byte %2 claims more bytes than the file holds.</source>
        <translation>MIDI 文件 %1 已损坏：第 %2 字节处的数据块声明的长度超出了文件的实际大小。</translation>
    </message>
    <message>
        <source>The MIDI file %1 is damaged: track %2 holds bytes at byte %3 that are no MIDI event.</source>
        <translation>MIDI 文件 %1 已损坏：第 %2 音轨在第 %3 字节处含有不是 MIDI 事件的字节。</translation>
    </message>
    <message>
        <source>The MIDI file %1 is damaged: track %2 sets a tempo of 0 at byte %3.</source>
        <translation>MIDI 文件 %1 已损坏：第 %2 音轨在第 %3 字节处把速度设为 0。</translation>
    </message>
</context>
<context>
    <name>NoteNames</name>
    <message>
        <source>No key struck yet</source>
        <translation>还没有弹键</translation>
    </message>
    <message>
        <source>The key struck last</source>
        <translation>最后弹的键</translation>
    </message>
    <message>
        <source>%1♯%2</source>
        <comment>a sharp note: its letter, then its octave</comment>
        <translation>升%1%2</translation>
    </message>
    <message>
        <source>five octaves low %1</source>
        <comment>numbered notation: a register</comment>
        <translation>五倍低音%1</translation>
    </message>
    <message>
        <source>four octaves low %1</source>
        <comment>numbered notation: a register</comment>
        <translation>四倍低音%1</translation>
    </message>
    <message>
        <source>three octaves low %1</source>
        <comment>numbered notation: a register</comment>
        <translation>三倍低音%1</translation>
    </message>
    <message>
        <source>two octaves low %1</source>
        <comment>numbered notation: a register</comment>
        <translation>倍低音%1</translation>
    </message>
    <message>
        <source>low %1</source>
        <comment>numbered notation: a register</comment>
        <translation>低音%1</translation>
    </message>
    <message>
        <source>middle %1</source>
        <comment>numbered notation: a register</comment>
        <translation>中音%1</translation>
    </message>
    <message>
        <source>high %1</source>
        <comment>numbered notation: a register</comment>
        <translation>高音%1</translation>
    </message>
    <message>
        <source>two octaves high %1</source>
        <comment>numbered notation: a register</comment>
        <translation>倍高音%1</translation>
    </message>
    <message>
        <source>three octaves high %1</source>
        <comment>numbered notation: a register</comment>
        <translation>三倍高音%1</translation>
    </message>
    <message>
        <source>four octaves high %1</source>
        <comment>numbered notation: a register</comment>
        <translation>四倍高音%1</translation>
    </message>
    <message>
        <source>five octaves high %1</source>
        <comment>numbered notation: a register</comment>
        <translation>五倍高音%1</translation>
    </message>
    <message>
        <source>sharp %1</source>
        <comment>numbered notation: a raised digit</comment>
        <translation>升%1</translation>
    </message>
</context>
<context>
    <name>PracticeText</name>
    <message>
        <source>%1 right · %2 wrong · %3</source>
        <translation>对 %1 · 错 %2 · %3</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>minutes and seconds</comment>
        <translation>%1 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n 分</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
    <message>
        <source>Practice ended: %1, %2, in %3</source>
        <translation>练习结束：%1，%2，用时 %3</translation>
    </message>
    <message numerus="yes">
        <source>%n right notes</source>
        <translation>
            <numerusform>弹对 %n 个音符</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n wrong notes</source>
        <translation>
            <numerusform>弹错 %n 个音符</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProgramEnding</name>
    <message>
        <source>The sound output did not close within %1 s; Tastiva ends without it.</source>
        <translation>声音输出在 %1 秒内没有关闭；Tastiva 不再等它，就此结束。</translation>
    </message>
</context>
<context>
    <name>SongExport</name>
    <message>
        <source>The output file %1 is the song file itself; choose another name.</source>
        <translation>输出文件 %1 就是音乐文件本身；请另选一个名字。</translation>
    </message>
    <message>
        <source>%1 could not be written (%2).</source>
        <translation>无法写入 %1（%2）。</translation>
    </message>
    <message>
        <source>The song file %1 does not exist.</source>
        <translation>音乐文件 %1 不存在。</translation>
    </message>
    <message>
        <source>%1 is a folder, not a song file.</source>
        <translation>%1 是文件夹，不是音乐文件。</translation>
    </message>
    <message>
        <source>The song file %1 cannot be read (%2).</source>
        <translation>无法读取音乐文件 %1（%2）。</translation>
    </message>
    <message>
        <source>The song file %1 could not be played.</source>
        <translation>无法播放音乐文件 %1。</translation>
    </message>
    <message>
        <source>The song is too long for a WAV file.</source>
        <translation>这首音乐太长，WAV 文件容纳不下。</translation>
    </message>
    <message>
        <source>The synthesizer could not be started.</source>
        <translation>无法启动合成器。</translation>
    </message>
    <message>
        <source>No General MIDI soundfont could be loaded (install fluid-soundfont-gm or name one with the setting synth/soundfont).</source>
        <translation>无法加载通用 MIDI 音色库（请安装 fluid-soundfont-gm，或用设置 synth/soundfont 指定一个）。</translation>
    </message>
    <message>
        <source>The sound file could not be written (%1).</source>
        <translation>无法写入声音文件（%1）。</translation>
    </message>
    <message>
        <source>The render is silent.</source>
        <translation>渲染结果没有声音。</translation>
    </message>
    <message>
        <source>Peak %1 dBFS, loudness %2 LUFS.</source>
        <translation>峰值 %1 dBFS，响度 %2 LUFS。</translation>
    </message>
    <message>
        <source>Peak %1 dBFS, loudness below -70 LUFS.</source>
        <translation>峰值 %1 dBFS，响度低于 -70 LUFS。</translation>
    </message>
    <message>
        <source>The gain drove some samples past full scale; they were clipped.</source>
        <translation>增益使部分采样超出满刻度，已被削波。</translation>
    </message>
    <message>
        <source>The output file %1 is the MIDI file itself; choose another name.</source>
        <translation>输出文件 %1 就是该 MIDI 文件本身，请另选一个名字。</translation>
    </message>
    <message>
        <source>The MIDI file %1 holds no notes a keyboard can play (no notes at all, or drums only).</source>
        <translation>MIDI 文件 %1 没有键盘能演奏的音符（根本没有音符，或只有鼓）。</translation>
    </message>
</context>
<context>
    <name>SongFilePrompts</name>
    <message>
        <source>Tastiva songs (*.kzl)</source>
        <translation>  *.kzl(KZ音乐文件 ) (*.kzl)</translation>
    </message>
    <message>
        <source>Save the song</source>
        <translation>保存音乐</translation>
    </message>
    <message>
        <source>Open a song</source>
        <translation>打开音乐文件</translation>
    </message>
    <message>
        <source>Songs and MIDI files (*.kzl *.mid *.midi)</source>
        <translation>音乐和 MIDI 文件 (*.kzl *.mid *.midi)</translation>
    </message>
</context>
<context>
    <name>SongFileWriter</name>
    <message>
        <source>%1, and the part of a record written could not be taken back: %2</source>
        <translation>%1，已写入的半条记录也无法撤回：%2</translation>
    </message>
</context>
<context>
    <name>SongOfMidiFileText</name>
    <message numerus="yes">
        <source>%n notes</source>
        <translation>
            <numerusform>%n 个音符</numerusform>
        </translation>
    </message>
    <message>
        <source>The song holds %1 of the two shown parts. Left out: %2 (%3), %4 outside the keyboards&apos; keys, the controllers and pitch bends; each note sounds as long as the note length says.</source>
        <translation>乐曲包含所显示的两个声部的 %1。省去的有：%2（%3）、键盘键外的 %4、控制器和弯音；每个音符的长短按音长设置。</translation>
    </message>
    <message numerus="yes">
        <source>%n other parts</source>
        <translation>
            <numerusform>%n 个其他声部</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SoundWording</name>
    <message>
        <source>The sound went away; Tastiva now plays through: %1.</source>
        <translation>声音中断了；Tastiva 现在通过此处发声: %1。</translation>
    </message>
    <message>
        <source>Capture file: %1</source>
        <translation>记录文件: %1</translation>
    </message>
    <message>
        <source>MIDI port %1 (%2)</source>
        <translation>MIDI 端口 %1 (%2)</translation>
    </message>
    <message>
        <source>Built-in synthesizer, %1, %2 ms buffer</source>
        <translation>内置合成器，%1，%2 毫秒缓冲</translation>
    </message>
    <message>
        <source>Silent: the sound server does not answer (waiting)</source>
        <translation>无声: 声音服务器没有响应（等待中）</translation>
    </message>
    <message>
        <source>Silent: no output answers (retrying)</source>
        <translation>无声: 没有输出响应（重试中）</translation>
    </message>
    <message>
        <source>%1 is not a soundfont that loads; the one in use stays.</source>
        <translation>%1 不是可以载入的音色库；继续使用当前的音色库。</translation>
    </message>
    <message>
        <source>Tastiva&apos;s own port (for other programs)</source>
        <translation>Tastiva 自己的端口（供其他程序连接）</translation>
    </message>
    <message>
        <source>The soundfont did not load; Tastiva now plays through: %1.</source>
        <translation>音色库未能载入；Tastiva 现在改用：%1。</translation>
    </message>
    <message>
        <source>Built-in synthesizer, loading the soundfont…</source>
        <translation>内置合成器，正在载入音色库…</translation>
    </message>
    <message>
        <source>No sound: no sound server answers — right-click for Sound settings</source>
        <translation>无声：没有声音服务器应答——右键单击打开声音设置</translation>
    </message>
</context>
<context>
    <name>window::MainWindow</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Close Tastiva</source>
        <translation>关闭程序</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录 制</translation>
    </message>
    <message>
        <source>Record a song</source>
        <translation>录制音乐</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播 放</translation>
    </message>
    <message>
        <source>Play the song</source>
        <translation>播放音乐</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保 存</translation>
    </message>
    <message>
        <source>Save the song</source>
        <translation>保存音乐</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打 开</translation>
    </message>
    <message>
        <source>Open a song file</source>
        <translation>打开音乐文件</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>键 名</translation>
    </message>
    <message>
        <source>Show or hide the key names</source>
        <translation>显示键名</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>消 音</translation>
    </message>
    <message>
        <source>Auto-mute</source>
        <translation>自动消音</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停 止</translation>
    </message>
    <message>
        <source>Stop recording or playing</source>
        <translation>停止操作</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>锁 定</translation>
    </message>
    <message>
        <source>Lock the keyboard settings while a song plays</source>
        <translation>自动播放音乐时锁定键盘属性</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>随机</translation>
    </message>
    <message>
        <source>Donate to Tastiva</source>
        <translation>捐助 Tastiva</translation>
    </message>
    <message>
        <source>Tastiva&apos;s donation website</source>
        <translation>Tastiva捐助网站</translation>
    </message>
    <message>
        <source>Song:</source>
        <translation>音乐名:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>演奏者:</translation>
    </message>
    <message>
        <source>Move the mouse here to silence the keyboard</source>
        <translation>鼠标在此移动消音</translation>
    </message>
    <message>
        <source>Key: %1</source>
        <translation>音调：%1</translation>
    </message>
    <message>
        <source>Instrument: %1</source>
        <translation>乐器：%1</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>正在录制</translation>
    </message>
    <message numerus="yes">
        <source>Recording ended: %n notes</source>
        <translation>
            <numerusform>录制结束：%n 个音</numerusform>
        </translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>正在播放</translation>
    </message>
    <message>
        <source>Playback ended</source>
        <translation>播放结束</translation>
    </message>
    <message>
        <source>Random player on</source>
        <translation>随机弹奏开始</translation>
    </message>
    <message>
        <source>Random player off</source>
        <translation>随机弹奏停止</translation>
    </message>
</context>
<context>
    <name>window::MidiFilePanel</name>
    <message>
        <source>MIDI file</source>
        <translation>MIDI 文件</translation>
    </message>
    <message>
        <source>Part</source>
        <translation>声部</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>音符</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>音域</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>发声</translation>
    </message>
    <message>
        <source>&amp;Lower keyboard shows:</source>
        <translation>下键盘显示(&amp;L)：</translation>
    </message>
    <message>
        <source>&amp;Upper keyboard shows:</source>
        <translation>上键盘显示(&amp;U)：</translation>
    </message>
    <message>
        <source>No MIDI file is open.</source>
        <translation>没有打开的 MIDI 文件。</translation>
    </message>
    <message>
        <source>No part</source>
        <translation>无声部</translation>
    </message>
    <message>
        <source>%1 (drums)</source>
        <translation>%1（鼓）</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>&amp;Hands to practise:</source>
        <translation>练习的手(&amp;H)：</translation>
    </message>
    <message>
        <source>Wait for me</source>
        <translation>等我弹</translation>
    </message>
    <message>
        <source>The file waits at each note of these hands until you strike its key</source>
        <translation>乐曲在这些手的每个音符处等待，直到你弹下它的键</translation>
    </message>
    <message>
        <source>&amp;Tempo:</source>
        <translation>速度(&amp;T)：</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Left hand (lower keyboard)</source>
        <translation>左手（下键盘）</translation>
    </message>
    <message>
        <source>Right hand (upper keyboard)</source>
        <translation>右手（上键盘）</translation>
    </message>
    <message>
        <source>Both hands</source>
        <translation>双手</translation>
    </message>
</context>
<context>
    <name>window::SongNamePanel</name>
    <message>
        <source>Song:</source>
        <translation>音乐名:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>演奏者:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确  定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取  消</translation>
    </message>
</context>
<context>
    <name>window::SoundPanel</name>
    <message>
        <source>Length</source>
        <translation>音 长</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>音 调</translation>
    </message>
    <message>
        <source>Instrument</source>
        <translation>乐 器</translation>
    </message>
    <message>
        <source>Octave</source>
        <translation>音高调节</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量调节</translation>
    </message>
</context>
<context>
    <name>window::SoundSettingsDialog</name>
    <message>
        <source>Sound settings</source>
        <translation>声音设置</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>选择…</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>With JACK, connect to the playback ports</source>
        <translation>使用 JACK 时连接到播放端口</translation>
    </message>
    <message>
        <source>Built-in synthesizer</source>
        <translation>内置合成器</translation>
    </message>
    <message>
        <source>Soundfont:</source>
        <translation>音色库:</translation>
    </message>
    <message>
        <source>Audio system:</source>
        <translation>音频系统:</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>输出:</translation>
    </message>
    <message>
        <source>Now playing through:</source>
        <translation>当前发声:</translation>
    </message>
    <message>
        <source>%1 (not present)</source>
        <translation>%1（不在）</translation>
    </message>
    <message>
        <source>the system&apos;s General MIDI soundfont</source>
        <translation>系统的 General MIDI 音色库</translation>
    </message>
    <message>
        <source>Capture file: %1</source>
        <translation>记录文件: %1</translation>
    </message>
    <message>
        <source>MIDI input</source>
        <translation>MIDI 输入</translation>
    </message>
    <message>
        <source>Play from:</source>
        <translation>弹奏来源:</translation>
    </message>
    <message>
        <source>Split at note</source>
        <translation>分割音符</translation>
    </message>
    <message>
        <source>No MIDI input available</source>
        <translation>没有可用的 MIDI 输入</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Choose a soundfont</source>
        <translation>选择音色库</translation>
    </message>
    <message>
        <source>Soundfonts (*.sf2 *.sf3)</source>
        <translation>音色库 (*.sf2 *.sf3)</translation>
    </message>
    <message>
        <source>As played</source>
        <translation>按弹奏的力度</translation>
    </message>
    <message>
        <source>The volume knob&apos;s</source>
        <translation>音量旋钮的力度</translation>
    </message>
    <message>
        <source>Until the key is let go</source>
        <translation>直到松开琴键</translation>
    </message>
    <message>
        <source>The panel&apos;s note length</source>
        <translation>面板的音长</translation>
    </message>
    <message>
        <source>Both sides</source>
        <translation>两侧</translation>
    </message>
    <message>
        <source>The lower side</source>
        <translation>低音侧</translation>
    </message>
    <message>
        <source>The upper side</source>
        <translation>高音侧</translation>
    </message>
    <message>
        <source>Velocity:</source>
        <translation>力度：</translation>
    </message>
    <message>
        <source>Notes last:</source>
        <translation>音符持续：</translation>
    </message>
    <message>
        <source>Pedals with a split:</source>
        <translation>分区时的踏板：</translation>
    </message>
</context>
<context>
    <name>window::WindowMenu</name>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>About Tastiva</source>
        <translation>关于 Tastiva</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Sound settings…</source>
        <translation>声音设置…</translation>
    </message>
    <message>
        <source>Speak the notes played</source>
        <translation>朗读弹奏的音</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>高对比度</translation>
    </message>
    <message>
        <source>Play together</source>
        <translation>一起弹奏</translation>
    </message>
    <message>
        <source>The hosting machine</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>%1 (away)</source>
        <translation>%1（不在）</translation>
    </message>
    <message>
        <source>No other machine on the network</source>
        <translation>网络上没有别的机器</translation>
    </message>
    <message>
        <source>Play alone</source>
        <translation>独自弹奏</translation>
    </message>
    <message>
        <source>MIDI file…</source>
        <translation>MIDI 文件…</translation>
    </message>
</context>
</TS>
