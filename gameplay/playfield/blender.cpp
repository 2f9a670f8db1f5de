/*
 * Carries a step from fruit colours to paid coins. BlenderManager stacks colour layers, then
 * shakes and empties itself; CocktailManager matches the fruits to a recipe, keeps the made
 * cocktail hidden and presents it on demand. Create must come before DoAnimationCocktail, which
 * releases the waiting object to run its animation and destroy itself. Waits are delayed calls
 * that hold a Ref to their component and test it before use. Coin totals are stored first;
 * particles and counter only show them.
 */
#include "gameplay/playfield/blender.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound_manager.hpp"
#include "data/data_manager.hpp"
#include "data/util/saturating.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "gameplay/playfield/fruit.hpp"
#include "gameplay/quality_manager.hpp"
#include "ui/text_effects.hpp"

using namespace eng;

// ---- blender ----

void BlenderManager::awake() {
  gameObjects.clear();
  for (auto& s : sprites)
    if (s) gameObjects.push_back(&s->gameObject());
}

void BlenderManager::Idle() {
  if (anim) anim->setTrigger("Idle");
  if (particleBumble) particleBumble->stop(false);
}

void BlenderManager::Normal() {
  if (anim) anim->setTrigger("Normal");
  if (particleBumble) particleBumble->play();
}

void BlenderManager::SetLevel(Color color) {
  // A full blender ignores further colours, sound included.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(sprites.size())) return;
  if (anim) anim->setTrigger("Bumb");
  SoundManager::Play("sfx_blender_level");
  if (SpriteRenderer* layer = sprites[static_cast<size_t>(currentIndex)].get()) {
    layer->color = color;
    layer->gameObject().setActive(true);
  }
  // The index is read before it goes up: the first layer gives a rate of 0, the second 4, the
  // third 8.
  if (particleBumble) particleBumble->emission.rateOverTime = static_cast<float>(currentIndex) * 4;
  if (particleBumb) {
    particleBumb->main.startColor = MinMax<Color>{color};
    particleBumb->play();
  }
  currentIndex += 1;
}

// index is both the number of layers left showing and the next one to fill: 2 shows layers 0 and
// 1, and the next SetLevel colours layer 2.
void BlenderManager::ResetLevel(int index) {
  currentIndex = index;
  if (particleBumble) particleBumble->emission.rateOverTime = static_cast<float>(index) * 4;
  for (size_t i = 0; i < sprites.size(); ++i)
    if (sprites[i]) sprites[i]->gameObject().setActive(static_cast<int>(i) < index);
}

void BlenderManager::CreateCocktail(float timeAnimation, std::function<void()> actionOnDone) {
  SoundManager::Play("sfx_blender_blend");
  if (Transform* t = shakeTransform.get()) {
    tween::completeTarget(t, false);  // an earlier shake ends at rest before this one starts
    tween::shake([t] { return t->localPosition; }, [t](Vec3 p) { t->localPosition = p; }, timeAnimation, {0.1f, 0.1f, 0.1f},
                 10, 90, true)
        .setTarget(t);
  }
  Ref<BlenderManager> me(this);
  // Half-way in real time, so slow motion does not hold the cocktail back.
  tween::delayedCall(timeAnimation * 0.5f, [me, done = std::move(actionOnDone)] {
    // done runs while the layers still show; the test of me follows it because the callback could
    // destroy the blender.
    if (done) done();
    if (!me) return;
    SoundManager::Play("sfx_blender_shoot");
    if (me->anim) me->anim->setTrigger("Bumb");
    me->ResetLevel(0);
  }).setTarget(this);
}

// ---- cocktails ----

void CocktailScript::SetData(std::shared_ptr<CocktailData> d, Color top, Color bottom, float speedAnimation) {
  data = std::move(d);
  if (colorTop) colorTop->color = top;
  // The middle band shows only beside a top colour; Create passes clear for top and bottom when
  // the fruits have fewer than two distinct colours.
  if (colorMidden) colorMidden->color = top == Color::clear() ? Color::clear() : middenColor;
  if (colorBottom) colorBottom->color = bottom;
  if (spriteRenderer && data) spriteRenderer->sprite = data->mainSprite;
  if (anim) anim->speed = speedAnimation;
}

// actionAtTime must stay below 3.1: by then the object is destroyed and its jump event would be
// lost.
void CocktailScript::DoAnimation(float actionAtTime) {
  if (anim) {
    anim->speed = 1;
    anim->setTrigger("Jump");
  }
  Ref<CocktailScript> me(this);
  tween::delayedCall(actionAtTime, [me] {
    if (me) me->OnAnimationJumpDone(me.get());
  }).setTarget(this);
  tween::delayedCall(3.1f, [me] {
    if (!me) return;
    // Listeners run first, while the cocktail still exists; the destroy after them is what ends
    // it.
    me->OnAnimationMoveDone(me.get());
    me->scene().destroy(me->gameObject());
  }).setTarget(this);
}

CocktailScript* CocktailManager::Create(const std::vector<FruitScript*>& list) {
  DiscardUnpresented();
  auto* catalogue = DataManager::CocktailDatas();
  // The first catalogue entry is the fallback when no recipe covers the fruits; it is null when
  // the catalogue is empty.
  cocktailData = catalogue && catalogue->list && !catalogue->list->empty() ? catalogue->list->front() : nullptr;
  std::vector<std::string> kinds;
  std::vector<Color> colors;
  for (FruitScript* f : list) {
    if (!f) continue;
    std::string id = TextOr(f->id, "");
    if (std::find(kinds.begin(), kinds.end(), id) == kinds.end()) kinds.push_back(id);
    if (std::find(colors.begin(), colors.end(), f->colorOnBlender) == colors.end()) colors.push_back(f->colorOnBlender);
  }
  std::shared_ptr<CocktailData> chosen;
  if (catalogue && catalogue->list) {
    size_t best = SIZE_MAX;
    for (auto& c : *catalogue->list) {
      const std::string recipe = TextOr(c->fruitIdList, "");
      bool covers = std::all_of(kinds.begin(), kinds.end(), [&](const std::string& k) { return recipe.find(k) != std::string::npos; });
      // Of the recipes whose text contains each kind, the shortest text wins and a tie keeps the
      // earlier one: kinds a and b take "a,b" over "a,b,c". Without kinds each recipe covers.
      if (covers && recipe.size() < best) {
        best = recipe.size();
        chosen = c;
      }
    }
  }
  // While newUnlocked is set, the match is put aside and the fallback stays.
  if (chosen && !newUnlocked) cocktailData = chosen;
  if (!cocktailOriginal) return nullptr;
  GameObject& go = cocktailOriginal(scene(), &transform());
  go.setActive(false);  // out of sight until it is presented
  CocktailScript* c = go.getComponent<CocktailScript>();
  cocktailTemp = c;
  if (!c) return nullptr;
  // Only the first and last distinct colours are used: of three, the second is not shown, and a
  // single one leaves the bands clear.
  Color top = colors.size() >= 2 ? colors.front() : Color::clear();
  Color bottom = colors.size() >= 2 ? colors.back() : Color::clear();
  c->SetData(cocktailData, top, bottom, 1);
  c->OnAnimationJumpDone.add(life(), [this](CocktailScript* s) {
    if (!OnCocktailAnimationJumpDone.empty()) OnCocktailAnimationJumpDone(s);
  });
  c->OnAnimationMoveDone.add(life(), [this](CocktailScript* s) {
    if (!OnCocktailAnimationMoveDone.empty()) OnCocktailAnimationMoveDone(s);
  });
  return c;
}

void CocktailManager::DiscardUnpresented() {
  // A cocktail made for a step that never reached its blend is not left lying around.
  if (CocktailScript* old = cocktailTemp.get()) scene().destroy(old->gameObject());
  cocktailTemp = nullptr;
}

void CocktailManager::DoAnimationCocktail() {
  CocktailScript* c = cocktailTemp.get();
  // Without a start point or a waiting cocktail nothing is shown, and the recipe's count stays as
  // it is.
  if (!cocktailPoStart || !c) return;
  c->transform().setPosition(cocktailPoStart->position());
  c->gameObject().setActive(true);
  c->DoAnimation(1.25f);
  cocktailTemp = nullptr;  // presented: it removes itself when its animation ends
  if (cocktailData) {
    countUp(cocktailData->count);
    if (!cocktailData->isUnlocked) newUnlocked = cocktailData;
  }
}

void CocktailManager::Test() {
  Ref<CocktailManager> me(this);
  tween::delayedCall(2.f, [me] {
    if (!me) return;
    auto* skins = DataManager::SkinDatas();
    if (!skins || !skins->list) return;
    std::vector<FruitScript*> fruits;
    for (size_t i = 0; i < 2 && i < skins->list->size(); ++i) {
      auto& skin = (*skins->list)[i];
      if (!skin->fruitScript) continue;
      GameObject& go = skin->fruitScript->Instantiate(me->scene(), &me->transform());
      if (auto* f = go.getComponent<FruitScript>()) fruits.push_back(f);
    }
    me->Create(fruits);
  });
}

// ---- coin particles ----

void ParticleLockAt::onEnable() {
  if (!particle) particle = getComponent<ParticleSystem>();
  if (ParticleSystem* p = particle.get()) {
    mParticles_.reserve(static_cast<size_t>(std::max(1, p->main.maxParticles)));
    startLifetime = p->main.startLifetime.max;
  }
}

void ParticleLockAt::SetStartLifetime(float v) {
  startLifetime = v;
  if (ParticleSystem* p = particle.get()) p->main.startLifetime = MinMax<float>{v};
}

void ParticleLockAt::Emit(int count) { Emit(count, nullptr, nullptr); }

void ParticleLockAt::Emit(int count, Vec3 fromPos) {
  ParticleSystem* p = particle.get();
  if (!p) return;
  p->transform().setPosition(fromPos);
  p->emission.rateOverTime = static_cast<float>(count);
  NumParticlesAlive += count;
  p->play();
}

// Takes x and y from the source but keeps the system's own z; a null to keeps the present target.
void ParticleLockAt::Emit(int count, Transform* from, Transform* to) {
  ParticleSystem* p = particle.get();
  if (!p) return;
  if (from) {
    Vec3 f = from->position();
    Vec3 own = p->transform().position();
    p->transform().setPosition({f.x, f.y, own.z});
  }
  if (to) target = to;
  // The burst is a show, not a tally: a count of 100 gives a rate of 32 for 1 second and 10 gives
  // 10 for 0.5, while NumParticlesAlive takes the full count.
  p->emission.rateOverTime = static_cast<float>(std::clamp(count, 2, 32));
  NumParticlesAlive += count;
  p->main.duration = std::clamp(static_cast<float>(count) * 0.01f, 0.5f, 3.f);
  p->main.loop = false;
  p->play();
}

void ParticleLockAt::lateUpdate() {
  ParticleSystem* p = particle.get();
  if (!p) return;
  if (!p->isPlaying() && p->particleCount() == 0) NumParticlesAlive = 0;
  Transform* t = target.get();
  // Low quality leaves the particles to their own motion, and OnEmitDone is then not called from
  // here.
  if (!t || (!p->isPlaying() && p->particleCount() == 0) || QualityManager::QualityInt() == static_cast<int>(Quality::Low))
    return;
  Vec3 tw = t->position();
  Vec3 targetPosition{tw.x, tw.y, posZ};
  mParticles_ = p->getParticles();
  numParticlesAlive = static_cast<int>(mParticles_.size());
  float dt = Time::deltaTime;
  for (auto& q : mParticles_) {
    if (q.remainingLifetime < lockAtTime * startLifetime) {
      // The pull is 0 until lockAtTime seconds remain and grows to 1 at the end: with lockAtTime
      // 1, 0.25 seconds left closes 0.75 of the gap in that frame.
      float k = clamp01((lockAtTime - q.remainingLifetime) / lockAtTime);
      q.position = lerpUnclamped(q.position, targetPosition, k);
      if (isRotation) {
        Vec3 d = tw - p->transform().position();
        float want = std::atan2(-(d.y - q.position.y), d.x - q.position.x) * kRad2Deg + deltaAngle;
        q.rotation = lerpUnclamped(q.rotation, want, std::clamp(k * dt * drift, 0.f, 1.f));
      }
      if ((q.position - tw).length() < distanceToKill) q.remainingLifetime = 0;
    }
    // Particles killed by distance arrive here with 0 left, so both endings are reported, with the
    // count taken before this loop.
    if (q.remainingLifetime <= 0.1f) {
      q.remainingLifetime = 0;
      OnEmitDone(numParticlesAlive);
    }
  }
  p->setParticles(mParticles_);
}

// ---- coins ----

void CoinManager::awake() {
  instance_ = this;
  DataManager::OnLoaded.add(life(), [this](std::shared_ptr<GameData>) {
    if (UITextNumber* n = number.get()) n->DOAnimation(0, totalCoin(), 0, 0, "{0}");
  });
}

void CoinManager::onDestroy() {
  // A newer manager may have taken the slot already; the test keeps its pointer.
  if (instance_ == this) instance_ = nullptr;
}

int CoinManager::totalCoin() {
  auto user = DataManager::UserData();
  return user ? user->totalCoin() : 0;
}

void CoinManager::setTotalCoin(int value) {
  if (auto user = DataManager::UserData()) user->setTotalCoin(value);
}

void CoinManager::Add(int numb, Transform* fromTrans, Transform* toTrans) {
  int start = totalCoin();
  setTotalCoin(addSaturated(start, numb));
  UITextNumber* counter = Number();
  // A cost or a zero sends no particles, and the counter gets a duration of 0.
  if (numb <= 0) {
    if (counter) counter->DOAnimation(start, totalCoin(), 0, 0, "{0}");
    return;
  }
  ParticleLockAt* particles = Particle();
  if (fromTrans && particles) particles->Emit(numb + 1, fromTrans, toTrans);
  // With a lifetime of 5 the counter runs for 2.5 seconds; without particles there is nothing to
  // wait for and it is 0.
  float duration = particles ? particles->StartLifetime() * 0.5f : 0.f;
  if (counter) counter->DOAnimation(start, totalCoin(), duration, 0, "{0}");
}
