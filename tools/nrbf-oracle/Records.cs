// The save record's classes as the .NET side declares them: global namespace, serialisable,
// fields in the order and with the visibility the save file depends on.
using System;
using System.Collections.Generic;

[Serializable] public enum UnlockType { Ads = 0, Coin = 1, Level = 3, Star = 4, Lucky = 5, None = 6 }
[Serializable] public enum Rarity { Common = 0, Rare = 1, Special = 2, Unique = 3 }
[Serializable] public enum MidiType { Default = -1, SuperEasy = 0, Easy = 1, Normal = 2, Advanced = 3, SuperHard = 4 }
[Serializable] public enum RebornType { Continue = 0, Checkpoint = 1 }
[Serializable] public enum RebornBy { Free = 0, Coin = 1, Diamond = 2, Ads = 3 }

[Serializable]
public class AdsConfig {
  public int timeBetweenRebornByAds = 45;
  public int timePlayToShowAds = 15;
  public int timePlayRedueToShowAds = 30;
  public int rebornTypeCheck = 1;
}

[Serializable]
public class RemoteConfig : AdsConfig {
  public float gameLevelSpeed = 5f;
  public int playAtFirstInstall = 0;
  public string testingAB = "";
}

[Serializable]
public class GameConfig : RemoteConfig {
  public RebornType rebornType = RebornType.Continue;
  public RebornBy rebornBy = RebornBy.Ads;
  public int suggestUpdateVersion = 0;
  public int notiLocalHourly = 1;
  public int notiLocalHappyTime = 1;
  public int liveAtReborn = 0;
  public int liveAtStart = 0;
}

[Serializable]
public class UserBase {
  public string id;
  public string email;
  public string name;
}

[Serializable]
public class UserAnalysic : UserBase {
  public int versionInstall;
  public int versionCurrent;
  public int session;
  public long totalPlay;
  public long totalTimePlay;
  public long totalAdInterstitial;
  public long totalAdRewarded;
  public long totalAdBanner;
  private string abTesting;
  public string AbTestingRaw { get { return abTesting; } set { abTesting = value; } }
}

[Serializable]
public class UserData : UserAnalysic {
  public int live = 15;
  public int liveCountDown = 0;
  public float latencyUser = 0;
  public int level = 1;
  private string lastTimeUpdate = Program.DefaultDateText();
  private string fistTimeOpen = Program.DefaultDateText();
  private int coin;
  public int totalCoinEarn;
  public int totalCoinSpend;
  private int diamond;
  public int totalDiamondEarn;
  public int totalDiamondSpend;
  private int star;
  public int totalStarEarn;
  public int totalStarSpend;

  public string LastTimeUpdateRaw { get { return lastTimeUpdate; } set { lastTimeUpdate = value; } }
  public string FistTimeOpenRaw { get { return fistTimeOpen; } set { fistTimeOpen = value; } }
  public int Coin { get { return coin; } set { coin = value; } }
  public int Diamond { get { return diamond; } set { diamond = value; } }
  public int Star { get { return star; } set { star = value; } }
}

[Serializable]
public class ItemSave {
  public string name;
  public string id;
  public string description;
  public UnlockType unlockType = UnlockType.Level;
  public int unlockPrice = 1;
  public bool isUnlocked;
  public bool isSelected;
  public int count;
  public int countHit;
  public int unlockPay;
}

[Serializable]
public class ItemData : ItemSave {
  public int index;
  public bool isSuggestion;
  public Rarity rarity = Rarity.Common;
}

[Serializable]
public class TrackData {
  public string urlMid;
  public string urlMp3;
}

[Serializable]
public class StageData : ItemData {
  public int totalPlay;
  public int star;
  public int process;
  public int score;
  public int arcurate;
  public int combo;
  public long totalTimePlay;
  public int totalRestart;
  public int totalReborn;
  public int totalPass;
  public int totalFail;
  public int totalComplete;
  public bool publish = true;
  public UnlockType unlockBy = UnlockType.Star;
  [NonSerialized] public string screenId = "Main";
  public MidiType midiType = MidiType.Default;
  public List<TrackData> trackDatas;
}

[Serializable]
public class GameData {
  public GameConfig config = new GameConfig();
  public UserData user = new UserData();
  public List<StageData> stages = new List<StageData>();
  public List<ItemSave> skins = new List<ItemSave>();
  public List<ItemSave> themes = new List<ItemSave>();
  public List<ItemSave> weapons = new List<ItemSave>();
  public List<ItemSave> cocktails = new List<ItemSave>();
}
