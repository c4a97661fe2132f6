-- The rooftop under the saucer: a night sky, the city below and the saucer over the roof. Its
-- beam flares and it rises and sinks with the beat. Written by make_stage_assets.
local saucerY = 30

function onCreate()
	makeLuaSprite('rooftopSky', 'rooftop/sky', -800, -450)
	scaleObject('rooftopSky', 3, 3)
	setScrollFactor('rooftopSky', 0.1, 0.1)
	addLuaSprite('rooftopSky', false)

	makeLuaSprite('rooftopCity', 'rooftop/city', -700, 120)
	scaleObject('rooftopCity', 2, 2)
	setScrollFactor('rooftopCity', 0.35, 0.35)
	addLuaSprite('rooftopCity', false)

	makeLuaSprite('rooftopSaucer', 'rooftop/saucer', 200, saucerY)
	setScrollFactor('rooftopSaucer', 0.6, 0.6)
	addLuaSprite('rooftopSaucer', false)

	if not lowQuality then
		makeLuaSprite('rooftopBeam', 'rooftop/beam', 320, saucerY + 170)
		scaleObject('rooftopBeam', 2, 2)
		setScrollFactor('rooftopBeam', 0.6, 0.6)
		setProperty('rooftopBeam.alpha', 0.4)
		addLuaSprite('rooftopBeam', false)
	end

	makeLuaSprite('rooftopRoof', 'rooftop/roof', -900, 800)
	scaleObject('rooftopRoof', 2, 2)
	addLuaSprite('rooftopRoof', false)
end

local up = false
function onBeatHit()
	up = not up
	doTweenY('rooftopBob', 'rooftopSaucer', saucerY + (up and -16 or 16), crochet / 1000, 'sineInOut')
	if not lowQuality then
		setProperty('rooftopBeam.alpha', 0.75)
		doTweenAlpha('rooftopBeamFade', 'rooftopBeam', 0.4, crochet / 1000, 'quadOut')
	end
end
