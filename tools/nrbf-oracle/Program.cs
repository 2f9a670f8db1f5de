// Writes save records with the platform's own binary formatter and prints what it reads back, so
// the game's reader and writer can be checked against the real thing.
//
//   full  <out.bin> <out.txt> [distinct]  a record with non-default values everywhere; "distinct"
//                                         gives every text its own string object
//   new   <out.bin> <out.txt>             a record as its constructor makes it
//   other <out.bin>                       a stream whose root is a TrackData
//   mixed <out.bin> <out.txt>             an object[] of boxed primitives, arrays and strings
//   dump  <in.bin> <out.txt>              read a GameData and print it
//   describe <in.bin> <out.txt>           read any graph and print it generically
//   bench <in.bin> <seconds>              read the GameData and write it again, in memory, over and
//                                         over for about that long; prints nanoseconds per read + write
//
// The text form is the one the game's tests print: one line per value, objects numbered in the
// order they are first met, a repeated object printed as "@n (seen)".
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

public static class Program {
  public static string DefaultDateText() { return new DateTime(1999, 1, 1).ToString("MM/dd/yyyy HH:mm:ss", CultureInfo.InvariantCulture); }

  // A fresh string object, so that equal texts are not one interned literal.
  static string S(string s) { return s == null ? null : new string(s.ToCharArray()); }

  static GameData Full(bool distinct) {
    var g = new GameData();
    var c = g.config;
    c.timeBetweenRebornByAds = 46; c.timePlayToShowAds = -15; c.timePlayRedueToShowAds = int.MaxValue; c.rebornTypeCheck = int.MinValue;
    c.gameLevelSpeed = 6.1f; c.playAtFirstInstall = 1; c.testingAB = S("B");
    c.rebornType = RebornType.Checkpoint; c.rebornBy = RebornBy.Coin; c.suggestUpdateVersion = 321;
    c.notiLocalHourly = 0; c.notiLocalHappyTime = 2; c.liveAtReborn = 3; c.liveAtStart = 5;

    var u = g.user;
    u.id = S("user-42"); u.email = null; u.name = S("Zo\u00eb \U0001F349 \"q\" \\ \t");
    u.versionInstall = 7; u.versionCurrent = 12; u.session = 33;
    u.totalPlay = 1234567890123L; u.totalTimePlay = long.MaxValue; u.totalAdInterstitial = long.MinValue;
    u.totalAdRewarded = 5; u.totalAdBanner = -6; u.AbTestingRaw = S("C");
    u.live = 3; u.liveCountDown = 120; u.latencyUser = -0.0f; u.level = 27;
    u.LastTimeUpdateRaw = S("03/14/2024 15:09:26"); u.FistTimeOpenRaw = S("");
    u.Coin = 999; u.totalCoinEarn = 1500; u.totalCoinSpend = 501;
    u.Diamond = -2; u.totalDiamondEarn = 1; u.totalDiamondSpend = 3;
    u.Star = 44; u.totalStarEarn = 45; u.totalStarSpend = 1;

    // One track list shared by two stages, as stage publishing leaves it.
    var tracks = new List<TrackData>();
    tracks.Add(new TrackData { urlMid = S("https://example.com/a.mid"), urlMp3 = null });
    tracks.Add(null);
    tracks.Add(new TrackData { urlMid = S(""), urlMp3 = S("b.mp3") });
    tracks.RemoveAt(1);

    string sharedName = S("Night Drive");
    g.stages = new List<StageData>(8);
    g.stages.Add(Stage(sharedName, "s0", tracks, 0));
    g.stages.Add(null);
    g.stages.Add(Stage(S("Dawn"), "s1", tracks, 1));
    g.stages.Add(g.stages[0]);  // the same stage twice

    g.skins.Add(Item(distinct ? S(sharedName) : sharedName, "apple", UnlockType.Coin, 1));
    g.skins.Add(Item(S("Kiwi"), "kiwi", UnlockType.Ads, 2));
    g.skins.Add(null);
    // themes stays empty: it shares the list class's empty array with any other empty list

    g.weapons = new List<ItemSave>(20);
    g.weapons.Add(Item(S("Knife"), "knife", UnlockType.Lucky, 3));

    g.cocktails = new List<ItemSave>(300);
    g.cocktails.Add(Item(S("Mojito"), "mojito", UnlockType.None, 4));
    g.cocktails.Add(Item(null, null, UnlockType.Level, 5));
    for (int i = 0; i < 7; ++i) g.cocktails.Insert(1, null);
    g.cocktails.RemoveRange(1, 7);
    return g;
  }

  static StageData Stage(string name, string id, List<TrackData> tracks, int n) {
    var s = new StageData();
    s.name = name; s.id = S(id); s.description = S("stage " + id);
    s.unlockType = UnlockType.Star; s.unlockPrice = -1; s.isUnlocked = true; s.isSelected = n == 0;
    s.count = 10 + n; s.countHit = 20 + n; s.unlockPay = 30 + n;
    s.index = 40 + n; s.isSuggestion = true; s.rarity = Rarity.Unique;
    s.totalPlay = 50 + n; s.star = 3; s.process = 99; s.score = 123456; s.arcurate = 87; s.combo = 12;
    s.totalTimePlay = 9876543210L; s.totalRestart = 1; s.totalReborn = 2; s.totalPass = 3; s.totalFail = 4; s.totalComplete = 5;
    s.publish = false; s.unlockBy = UnlockType.Coin; s.screenId = S("Secret"); s.midiType = n == 0 ? MidiType.Advanced : MidiType.Default;
    s.trackDatas = tracks;
    return s;
  }

  static ItemSave Item(string name, string id, UnlockType type, int n) {
    var i = new ItemSave();
    i.name = name; i.id = S(id); i.description = n == 2 ? S("") : null;
    i.unlockType = type; i.unlockPrice = 100 * n; i.isUnlocked = n % 2 == 1; i.isSelected = n == 3;
    i.count = n; i.countHit = -n; i.unlockPay = 7 * n;
    return i;
  }

  static object Mixed() {
    string shared = S("shared");
    var nulls = new object[300];
    nulls[0] = 1; nulls[299] = 2;
    return new object[] {
      42, S("text"), shared, shared, new int[] { 1, -2, 3 }, new string[] { S("a"), null, shared, null, null },
      null, null, 3.5, true, 'x', '\u00e9', (byte)200, (sbyte)-3, (short)-400, (ushort)60000, 7u, 8UL, 2.5f,
      12.345m, new DateTime(2020, 2, 29, 12, 0, 0, DateTimeKind.Utc), TimeSpan.FromSeconds(90), nulls,
      new double[0], new TrackData { urlMid = shared }
    };
  }

  public static int Main(string[] args) {
    try {
      string mode = args[0];
      var f = new BinaryFormatter();
      if (mode == "full" || mode == "new") {
        var g = mode == "full" ? Full(args.Length > 3 && args[3] == "distinct") : new GameData();
        using (var s = File.Create(args[1])) f.Serialize(s, g);
        File.WriteAllText(args[2], Dump(g), new UTF8Encoding(false));
      } else if (mode == "other") {
        using (var s = File.Create(args[1])) f.Serialize(s, new TrackData { urlMid = S("x") });
      } else if (mode == "mixed") {
        var m = Mixed();
        using (var s = File.Create(args[1])) f.Serialize(s, m);
        File.WriteAllText(args[2], Describe(m), new UTF8Encoding(false));
      } else if (mode == "dump" || mode == "describe") {
        object o;
        using (var s = File.OpenRead(args[1])) o = f.Deserialize(s);
        string text = mode == "dump" ? Dump((GameData)o) : Describe(o);
        File.WriteAllText(args[2], text, new UTF8Encoding(false));
      } else if (mode == "bench") {
        byte[] bytes = File.ReadAllBytes(args[1]);
        double seconds = double.Parse(args[2], CultureInfo.InvariantCulture);
        var output = new MemoryStream();
        Func<long, double> run = n => {
          var watch = System.Diagnostics.Stopwatch.StartNew();
          for (long i = 0; i < n; ++i) {
            object g = f.Deserialize(new MemoryStream(bytes, false));
            output.SetLength(0);
            f.Serialize(output, g);
          }
          return watch.Elapsed.TotalSeconds;
        };
        // Warm up (the JIT and the formatter's caches), then size the timed run to the time asked.
        long rounds = 1;
        while (run(rounds) < 0.2) rounds *= 2;
        rounds = Math.Max(1, (long)(rounds * seconds / 0.2));
        double took = run(rounds);
        Console.WriteLine((took * 1e9 / rounds).ToString("R", CultureInfo.InvariantCulture));
      } else {
        Console.Error.WriteLine("unknown mode " + mode);
        return 2;
      }
      return 0;
    } catch (Exception e) {
      Console.Error.WriteLine(e.ToString());
      return 1;
    }
  }

  // ---- the text form ----

  class Seen : IEqualityComparer<object> {
    public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
    public int GetHashCode(object o) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(o); }
  }

  class Printer {
    public StringBuilder sb = new StringBuilder();
    Dictionary<object, int> seen = new Dictionary<object, int>(new Seen());

    public void Line(int depth, string key, string value) {
      sb.Append(' ', depth * 2).Append(key).Append(": ").Append(value).Append('\n');
    }
    // False when the object was printed before; its number is printed either way.
    public bool Open(int depth, string key, string type, object o, string extra) {
      int n;
      if (seen.TryGetValue(o, out n)) { Line(depth, key, type + " @" + n + " (seen)"); return false; }
      n = seen.Count + 1;
      seen[o] = n;
      Line(depth, key, type + " @" + n + extra);
      return true;
    }
    public void Int(int d, string k, long v) { Line(d, k, v.ToString(CultureInfo.InvariantCulture)); }
    public void Bool(int d, string k, bool v) { Line(d, k, v ? "true" : "false"); }
    public void Float(int d, string k, float v) { Line(d, k, "f" + BitConverter.ToUInt32(BitConverter.GetBytes(v), 0).ToString("x8")); }
    public void Text(int d, string k, string v) { Line(d, k, Quote(v)); }

    public void List<T>(int d, string k, List<T> list, Action<int, string, T> item) where T : class {
      if (list == null) { Line(d, k, "null"); return; }
      var version = (int)typeof(List<T>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(list);
      if (!Open(d, k, "List", list, " size=" + list.Count + " capacity=" + list.Capacity + " version=" + version)) return;
      for (int i = 0; i < list.Count; ++i) {
        if (list[i] == null) Line(d + 1, "[" + i + "]", "null");
        else item(d + 1, "[" + i + "]", list[i]);
      }
    }
  }

  static string Quote(string s) {
    if (s == null) return "null";
    var sb = new StringBuilder("\"");
    foreach (char ch in s) {
      if (ch == '"' || ch == '\\') sb.Append('\\').Append(ch);
      else if (ch < 0x20) sb.Append("\\x").Append(((int)ch).ToString("x2"));
      else sb.Append(ch);
    }
    return sb.Append('"').ToString();
  }

  static string Dump(GameData g) {
    var p = new Printer();
    if (!p.Open(0, "root", "GameData", g, "")) return p.sb.ToString();
    if (g.config == null) p.Line(1, "config", "null");
    else if (p.Open(1, "config", "GameConfig", g.config, "")) {
      var c = g.config;
      p.Int(2, "rebornType", (int)c.rebornType);
      p.Int(2, "rebornBy", (int)c.rebornBy);
      p.Int(2, "suggestUpdateVersion", c.suggestUpdateVersion);
      p.Int(2, "notiLocalHourly", c.notiLocalHourly);
      p.Int(2, "notiLocalHappyTime", c.notiLocalHappyTime);
      p.Int(2, "liveAtReborn", c.liveAtReborn);
      p.Int(2, "liveAtStart", c.liveAtStart);
      p.Float(2, "gameLevelSpeed", c.gameLevelSpeed);
      p.Int(2, "playAtFirstInstall", c.playAtFirstInstall);
      p.Text(2, "testingAB", c.testingAB);
      p.Int(2, "timeBetweenRebornByAds", c.timeBetweenRebornByAds);
      p.Int(2, "timePlayToShowAds", c.timePlayToShowAds);
      p.Int(2, "timePlayRedueToShowAds", c.timePlayRedueToShowAds);
      p.Int(2, "rebornTypeCheck", c.rebornTypeCheck);
    }
    if (g.user == null) p.Line(1, "user", "null");
    else if (p.Open(1, "user", "UserData", g.user, "")) {
      var u = g.user;
      p.Int(2, "live", u.live);
      p.Int(2, "liveCountDown", u.liveCountDown);
      p.Float(2, "latencyUser", u.latencyUser);
      p.Int(2, "level", u.level);
      p.Text(2, "lastTimeUpdate", u.LastTimeUpdateRaw);
      p.Text(2, "fistTimeOpen", u.FistTimeOpenRaw);
      p.Int(2, "coin", u.Coin);
      p.Int(2, "totalCoinEarn", u.totalCoinEarn);
      p.Int(2, "totalCoinSpend", u.totalCoinSpend);
      p.Int(2, "diamond", u.Diamond);
      p.Int(2, "totalDiamondEarn", u.totalDiamondEarn);
      p.Int(2, "totalDiamondSpend", u.totalDiamondSpend);
      p.Int(2, "star", u.Star);
      p.Int(2, "totalStarEarn", u.totalStarEarn);
      p.Int(2, "totalStarSpend", u.totalStarSpend);
      p.Int(2, "versionInstall", u.versionInstall);
      p.Int(2, "versionCurrent", u.versionCurrent);
      p.Int(2, "session", u.session);
      p.Int(2, "totalPlay", u.totalPlay);
      p.Int(2, "totalTimePlay", u.totalTimePlay);
      p.Int(2, "totalAdInterstitial", u.totalAdInterstitial);
      p.Int(2, "totalAdRewarded", u.totalAdRewarded);
      p.Int(2, "totalAdBanner", u.totalAdBanner);
      p.Text(2, "UserAnalysic+abTesting", u.AbTestingRaw);
      p.Text(2, "id", u.id);
      p.Text(2, "email", u.email);
      p.Text(2, "name", u.name);
    }
    p.List(1, "stages", g.stages, (d, k, s) => DumpStage(p, d, k, s));
    Action<int, string, ItemSave> item = (d, k, i) => { if (p.Open(d, k, "ItemSave", i, "")) DumpItemSave(p, d + 1, i); };
    p.List(1, "skins", g.skins, item);
    p.List(1, "themes", g.themes, item);
    p.List(1, "weapons", g.weapons, item);
    p.List(1, "cocktails", g.cocktails, item);
    return p.sb.ToString();
  }

  static void DumpItemSave(Printer p, int d, ItemSave i) {
    p.Text(d, "name", i.name);
    p.Text(d, "id", i.id);
    p.Text(d, "description", i.description);
    p.Int(d, "unlockType", (int)i.unlockType);
    p.Int(d, "unlockPrice", i.unlockPrice);
    p.Bool(d, "isUnlocked", i.isUnlocked);
    p.Bool(d, "isSelected", i.isSelected);
    p.Int(d, "count", i.count);
    p.Int(d, "countHit", i.countHit);
    p.Int(d, "unlockPay", i.unlockPay);
  }

  static void DumpStage(Printer p, int d, string k, StageData s) {
    if (!p.Open(d, k, "StageData", s, "")) return;
    ++d;
    p.Int(d, "totalPlay", s.totalPlay);
    p.Int(d, "star", s.star);
    p.Int(d, "process", s.process);
    p.Int(d, "score", s.score);
    p.Int(d, "arcurate", s.arcurate);
    p.Int(d, "combo", s.combo);
    p.Int(d, "totalTimePlay", s.totalTimePlay);
    p.Int(d, "totalRestart", s.totalRestart);
    p.Int(d, "totalReborn", s.totalReborn);
    p.Int(d, "totalPass", s.totalPass);
    p.Int(d, "totalFail", s.totalFail);
    p.Int(d, "totalComplete", s.totalComplete);
    p.Bool(d, "publish", s.publish);
    p.Int(d, "unlockBy", (int)s.unlockBy);
    p.Int(d, "midiType", (int)s.midiType);
    p.List(d, "trackDatas", s.trackDatas, (dd, kk, t) => {
      if (!p.Open(dd, kk, "TrackData", t, "")) return;
      p.Text(dd + 1, "urlMid", t.urlMid);
      p.Text(dd + 1, "urlMp3", t.urlMp3);
    });
    p.Int(d, "index", s.index);
    p.Bool(d, "isSuggestion", s.isSuggestion);
    p.Int(d, "rarity", (int)s.rarity);
    DumpItemSave(p, d, s);
  }

  // Any graph of arrays, strings, boxed primitives and serialisable objects.
  static string Describe(object root) {
    var p = new Printer();
    DescribeValue(p, 0, "root", root);
    return p.sb.ToString();
  }

  static void DescribeValue(Printer p, int d, string k, object o) {
    if (o == null) { p.Line(d, k, "null"); return; }
    var t = o.GetType();
    if (o is string) { p.Line(d, k, Quote((string)o)); return; }
    if (t.IsPrimitive || o is decimal || o is DateTime || o is TimeSpan) { p.Line(d, k, t.Name + " " + Primitive(o)); return; }
    if (o is Array) {
      var a = (Array)o;
      if (!p.Open(d, k, t.Name, o, " length=" + a.Length)) return;
      for (int i = 0; i < a.Length; ++i) {
        object e = a.GetValue(i);
        if (e != null || !t.GetElementType().IsClass || t.GetElementType() == typeof(string)) DescribeValue(p, d + 1, "[" + i + "]", e);
        else if (i == 0 || a.GetValue(i - 1) != null) p.Line(d + 1, "[" + i + "]", "null...");
      }
      return;
    }
    if (!p.Open(d, k, t.Name, o, "")) return;
    foreach (var field in t.GetFields(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance))
      if (!field.IsNotSerialized) DescribeValue(p, d + 1, field.Name, field.GetValue(o));
  }

  static string Primitive(object o) {
    if (o is float) return "f" + BitConverter.ToUInt32(BitConverter.GetBytes((float)o), 0).ToString("x8");
    if (o is double) return "d" + BitConverter.DoubleToInt64Bits((double)o).ToString("x16");
    if (o is bool) return (bool)o ? "true" : "false";
    if (o is char) return ((int)(char)o).ToString(CultureInfo.InvariantCulture);
    if (o is DateTime) return ((DateTime)o).Ticks.ToString(CultureInfo.InvariantCulture) + " kind " + (int)((DateTime)o).Kind;
    if (o is TimeSpan) return ((TimeSpan)o).Ticks.ToString(CultureInfo.InvariantCulture);
    return Convert.ToString(o, CultureInfo.InvariantCulture);
  }
}
