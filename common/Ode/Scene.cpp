/*
 * Owns a simulator and a list of raw object pointers; it steps the simulator and draws or deletes
 * the objects.
 */
#include "common/Ode/Scene.h"

Scene* Scene::getInstance() {
    static Scene* instance = new Scene();
    return instance;
}

Scene::Scene() : mSimulator(new ODESimulator(GRAVITY_Y, false)), mStepSize(STEP_SIZE) {}

Scene::~Scene() {
    // Objects are deleted while the simulator they may use still exists.
    clear();
    delete mSimulator;
}

void Scene::addObject(SceneObject* object) {
    mObjects.push_back(object);
}

void Scene::step() {
    mSimulator->step(mStepSize);
}

void Scene::drawAll() {
    for (SceneObject* object : mObjects) {
        if (object != nullptr) {
            object->draw();
        }
    }
}

void Scene::clear() {
    while (!mObjects.empty()) {
        delete mObjects.back();
        mObjects.pop_back();
    }
}
