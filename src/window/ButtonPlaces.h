#pragma once
// Where the window's picture buttons stand, in twips, in the order of
// instrument::Button, with the caption label above each: the window puts
// them there, and its background draws a well beneath each button.

struct ButtonPlace {
  double left, top, width, height;
  const char* caption;
  double captionLeft, captionTop, captionWidth;
  const char* tooltip;
};

inline constexpr ButtonPlace kButtonPlaces[] = {
    {150, 4080, 420, 360, "关闭", 165, 3780, 495, "关闭程序"},
    {720, 2400, 600, 270, "录 制", 750, 2130, 735, "录制音乐"},
    {1440, 2390, 600, 270, "播 放", 1515, 2130, 735, "播放音乐"},
    {2880, 2390, 600, 270, "保 存", 2955, 2130, 735, "保存音乐"},
    {3600, 2390, 600, 270, "打 开", 3675, 2130, 735, "打开音乐文件"},
    {4320, 2390, 600, 270, "键 名", 4395, 2130, 735, "显示键名"},
    {5040, 2390, 600, 270, "消 音", 5115, 2130, 735, "自动消音"},
    {2160, 2390, 600, 270, "停 止", 2235, 2130, 735, "停止操作"},
    {5760, 2390, 600, 270, "锁 定", 5835, 2130, 735, "自动播放音乐时锁定键盘属性"},
    {150, 3120, 420, 360, "随机", 180, 2760, 495, nullptr},
};
