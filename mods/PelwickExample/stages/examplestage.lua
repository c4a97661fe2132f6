-- The example stage: a night sky and a floor, and a sky that brightens a little on every beat.
-- The sky dims by its tint, not its alpha: a see-through sky would show the empty screen behind it.
function onCreate()
	makeLuaSprite('exampleSky', 'examplestage/sky', -600, -300)
	scaleObject('exampleSky', 3, 3)
	setScrollFactor('exampleSky', 0.2, 0.2)
	addLuaSprite('exampleSky', false)

	makeLuaSprite('exampleFloor', 'examplestage/floor', -600, 650)
	scaleObject('exampleFloor', 4, 4)
	addLuaSprite('exampleFloor', false)
end

function onBeatHit()
	setProperty('exampleSky.color', 0xFFFFFF)
	doTweenColor('exampleSkyFade', 'exampleSky', 'D9D9D9', 0.3, 'quadOut')
end

-- Show the song's dialogue once before the countdown.
local dialogueShown = false
function onStartCountdown()
	if not dialogueShown and isStoryMode then
		dialogueShown = true
		startDialogue('dialogue', 'breakfast')
		return Function_Stop
	end
	return Function_Continue
end
